#pragma once

#include "masterdata/ExcelImport.h"
#include "masterdata/ImportSetup.h"
#include "widgets/ImportDialog.h"

class QGroupBox;
class QRadioButton;
class QTableWidget;

// The map grid of the import set-up: "导入内容", "对应列" (a pick list of
// the sheet's column letters), "选择" (a click flips the tick; ticked cells
// on light yellow), "数据类型", "说明".
class ExcelMapGrid : public ImportFieldEditor
{
    Q_OBJECT
public:
    explicit ExcelMapGrid(QWidget* parent = nullptr);
    void showFields(const QList<ImportField>& fields) override;
    QList<ImportField> fields() const override { return m_fields; }
    void setColumnChoices(const QStringList& letters) override { m_letters = letters; }
    QStringList columnChoices() const { return m_letters; }

    void tickAll(bool ticked);
    void clearColumns();
    // The "选择" cell of a row was clicked.
    void flipTick(int row);
    void setColumn(int row, const QString& letters);
    QTableWidget* grid() const { return m_grid; }

private:
    void paintRow(int row);

    QTableWidget* m_grid;
    QList<ImportField> m_fields;
    QStringList m_letters;
};

// "信息导入": imports sheet rows into one table by its map in
// ExcelInsertList.
class TFrmExcelInsertList : public TFrmImportDialog
{
    Q_OBJECT
public:
    TFrmExcelInsertList(const QString& table, const QString& caption, int kind, QWidget* parent = nullptr);
    QString tableName() const { return m_table; }
    int importKind() const { return m_kind; }
    ExcelMapGrid* mapGrid() const { return m_mapGrid; }

public slots:
    void BtnSelectAllClick() { m_mapGrid->tickAll(true); }
    void BtnClearAllClick() { m_mapGrid->tickAll(false); }
    void BtnInitColumnsClick() { m_mapGrid->clearColumns(); }

protected:
    std::unique_ptr<ImportSink> createSink(const QList<ImportField>& fields) override;
    QString savedMessage() const override { return QStringLiteral("保存成功"); }
    void showEvent(QShowEvent* event) override;

private:
    QString m_table;
    int m_kind;
    ExcelInsertListStore* m_store;
    ExcelMapGrid* m_mapGrid;
    QGroupBox* m_modeGroup;
    QGroupBox* m_duplicateGroup;
    QRadioButton* m_modify;
    QRadioButton* m_renumber;
};
