#pragma once

#include "assets/AssetRegister.h"
#include "widgets/ImportDialog.h"
#include "widgets/MasterEditDialog.h"
#include "widgets/MasterListForm.h"

#include <QHash>
#include <functional>

class DictComboBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TQueryFilterPanel;

// The register's columns from "资产编号" to "增加日期".
QList<GridColumn> AssetColumns();

// Opens the asset dialog: id 0 a new asset in `category`; an existing one
// keeps its own category.  With the list the dialog browses it.
void EditAsset(int category, int id, DataGrid* list);

// "资产档案": the category tree, the assets of the selected category, the
// search panel over all categories, moves between categories, the import.
class TFrmFixedList : public MasterListForm
{
    Q_OBJECT
public:
    explicit TFrmFixedList(QWidget* parent = nullptr);

    // Opens the asset dialog (category, FixID, list); tests stand in.
    using Editor = std::function<void(int category, int id, DataGrid* list)>;
    void setEditor(Editor editor) { m_editor = std::move(editor); }
    // Runs the import dialog on a category; tests stand in.
    void setImporter(std::function<void(int category)> importer) { m_importer = std::move(importer); }

    TQueryFilterPanel* PanelSearch;
    QToolButton* BtnQueryPanel;  // "查询" / "全屏"
    QPushButton* BtnQueryInfo;   // "查询信息"
    QPushButton* BtnQueryAll;    // "查询全部"

public slots:
    void BtnQueryInfoClick();
    void BtnQueryAllClick();
    void BtnImportClick();

protected:
    SqlCondition listStatement(int node) const override;
    void addRecord(int node) override;
    void modifyRecord(int node) override;
    void deleteRecord() override;
    int createNode(const QString& name, int parent, QSqlError* error) override;
    void newNode(bool child) override;
    void renameNode() override;
    void gridDoubleClicked() override;
    QString markMessage(const Mark& mark) const override;
    QString moveQuestion(const Mark& mark, const QString& node) const override;
    void showEvent(QShowEvent* event) override;

private:
    void search(bool all);

    Editor m_editor;
    std::function<void(int)> m_importer;
    bool m_prepared = false;
};

// "资产基础信息": one asset with its derived net value, rate and monthly
// amount.
class TFrmFixListEdit : public MasterEditDialog
{
    Q_OBJECT
public:
    explicit TFrmFixListEdit(QWidget* parent = nullptr);

    // Shows an asset (FixID) or, with 0, a new one in `category`.
    void setAsset(int category, int id);
    int assetId() const { return m_record.id; }

    QLineEdit* FixCode;
    QLineEdit* FixName;
    QLineEdit* FixModel;
    QLineEdit* FixUnit;
    QLineEdit* Canshu;
    QLineEdit* Biaohao;
    QLineEdit* Cangjia;
    QLineEdit* Baocundifang;
    DictComboBox* FixCome;
    DictComboBox* AddType;
    DictComboBox* ShiyongType;
    QComboBox* DepartID;
    QComboBox* ZheOldType;
    QLineEdit* OutDate;
    QDateEdit* BuyDate;
    QDateEdit* InputDate;
    QLineEdit* BaoyangDate;
    QLineEdit* NextXunjianDate;
    QLineEdit* SumMoneys;
    QLineEdit* YiZheMoneys;
    QLineEdit* SyuMoneys;
    QLineEdit* SumMonth;
    QLineEdit* YiMonth;
    QLineEdit* ZheLv;
    QLineEdit* MonthMoneys;
    QLineEdit* CanzhiMoney;
    QLineEdit* CanzhiLV;
    QLineEdit* WorkValue;
    QLineEdit* YiWorkValue;
    QLineEdit* WorkMonthValue;
    QPlainTextEdit* Note;

protected:
    bool saveRecord() override;
    void resetRecord() override;
    void showListRow(int row) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load(int id);
    void recalcNet();
    void recalcRate();
    Assets::Record fields() const;

    Assets::Record m_record;
    QHash<QString, QWidget*> m_boxes;  // by column
    // net value and monthly amount as stored: read, or derived at four places
    QVariant m_net, m_monthly;
    bool m_loading = false;
};

// "资产导入": assets from a spreadsheet into a category.
class TFrmFixedListDataInPut : public TFrmImportDialog
{
    Q_OBJECT
public:
    explicit TFrmFixedListDataInPut(int category, QWidget* parent = nullptr);

protected:
    std::unique_ptr<ImportSink> createSink(const QList<ImportField>& fields) override;

private:
    int m_category;
};
