#pragma once

#include "service/ServiceCodes.h"
#include "widgets/ModuleForm.h"

#include <functional>

class DataGrid;
class ListToolbar;
class QFormLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QTreeWidget;

// "售后代码表": one tree node per code list, the grid of its entries and the
// entry being added or changed below it.
class TFrm_Daima : public ModuleForm
{
    Q_OBJECT
public:
    explicit TFrm_Daima(QWidget* parent = nullptr);

    QString logModule() const override { return ServiceCodes::LogModule; }
    QString enterRemark() const override { return QStringLiteral("进入售后代码表设置"); }
    QString exitRemark() const override { return QStringLiteral("退出售后代码表设置"); }

    enum class Mode { Browse, Adding, Editing };
    Mode mode() const { return m_mode; }
    // The list of the selected node (itemId -1: none).
    ServiceCodes::CodeList currentList() const;
    // Where 导入 reads from; a file dialog unless told otherwise (tests).
    void setImportFileProvider(std::function<QString()> provider) { m_importFile = std::move(provider); }

    QTreeWidget* TreeView1;
    DataGrid* DBGrid1;
    ListToolbar* Toolbar;
    QToolButton* BtnAdd;
    QToolButton* BtnEdit;
    QToolButton* BtnDelete;
    QToolButton* BtnCancel;
    QToolButton* BtnSave;
    QToolButton* BtnImport;
    QLabel* LblValue;
    QLineEdit* EdtCode;
    QLineEdit* EdtValue;
    QLineEdit* EdtModel;
    QLineEdit* EdtFee;
    QLineEdit* EdtHours;
    QLineEdit* EdtNotes;

public slots:
    void BtnAddClick();
    void BtnEditClick();
    void BtnDeleteClick();
    void BtnCancelClick();
    void BtnSaveClick();
    void BtnImportClick();
    // Reads the entries of the selected list, the row of recnum current.
    void OpenList(int recnum = 0);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildTree();
    ServiceCodes::CodeEntry currentEntry() const;
    void showEntry(const ServiceCodes::CodeEntry& entry);
    ServiceCodes::CodeEntry typedEntry() const;
    void setMode(Mode mode);
    void updateButtons();

    QList<ServiceCodes::CodeList> m_lists;
    Mode m_mode = Mode::Browse;
    ServiceCodes::CodeEntry m_read;
    std::function<QString()> m_importFile;
    QFormLayout* m_fields;
    bool m_built = false;
};
