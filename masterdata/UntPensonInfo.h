#pragma once

#include "masterdata/PersonService.h"
#include "widgets/MasterEditDialog.h"

#include <QList>
#include <functional>

class QCheckBox;
class DictComboBox;
class QComboBox;
class NullableDateEdit;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;

// "人员信息": one person with its roles, operator account and data scope.
// Person, scope and account are saved in one transaction.  The code is
// read-only once the person exists; scope nodes chosen for a person not yet
// saved are held by the form and written with the save.
class TFrmPensonInfo : public MasterEditDialog
{
    Q_OBJECT
public:
    explicit TFrmPensonInfo(QWidget* parent = nullptr);

    // Mode 0 add (under department departId), 1 modify, 2 view.
    void setPerson(int mode, int departId, const QString& code);

    // Asks for a scope node (SelectCategory unless a test says otherwise).
    using CategoryChooser = std::function<bool(int& id, QString& text, int kind)>;
    void setCategoryChooser(CategoryChooser chooser) { m_chooser = std::move(chooser); }

    QLineEdit* EdtCode;
    QLineEdit* EdtName;
    QComboBox* CmbSex;
    QLineEdit* EdtAge;
    QLineEdit* EdtBirthday;
    QLineEdit* EdtJiguan;
    QLineEdit* EdtSfNumber;
    QLineEdit* EdtMobile;
    QLineEdit* EdtPhone2;
    QLineEdit* EdtEmail;
    QLineEdit* EdtQQ;
    QLineEdit* EdtWeixin;
    QLineEdit* EdtXueli;
    QLineEdit* EdtSchool;
    QLineEdit* EdtAddress;
    DictComboBox* CmbPost;
    DictComboBox* CmbTitle;
    NullableDateEdit* DtpOnWork;
    QLineEdit* EdtOffWork;
    QLineEdit* EdtBasicSalary;
    QLineEdit* EdtOther;
    QLineEdit* EdtSalesRate;
    QLineEdit* EdtServiceRate;
    QLineEdit* EdtMaterialRate;
    QPlainTextEdit* MemoRemark;
    QLineEdit* EdtLicence;
    QCheckBox* ChkOnDuty;
    QCheckBox* ChkOperator;
    // the role boxes in the form's order: 业务员 … 其他人员
    QList<QCheckBox*> RoleBoxes;
    QListWidget* LstDepartments;
    QListWidget* LstStores;
    QListWidget* LstPartnerTypes;
    QListWidget* LstGoods;

    // Role bit of each box of RoleBoxes.
    static const QList<int>& roleBits();

public slots:
    void AddPartnerTypeClick();
    void DeletePartnerTypeClick();
    void AddGoodsClick();
    void DeleteGoodsClick();

protected:
    bool saveRecord() override;
    void resetRecord() override;
    void showListRow(int row) override;
    bool captionShowsMode() const override { return false; }
    QWidget* enterTarget(QWidget* from) override;

private:
    void fillCheckLists();
    void load(const QString& code);
    void addNode(QListWidget* list, int kind);
    void deleteNode(QListWidget* list, int kind);
    PersonRecord record() const;
    PersonScope scope() const;

    QVariant m_departId;
    CategoryChooser m_chooser;
};

// Shows the person record modally; `list` (a personnel list) is followed by
// "上一条"/"下一条" when given.
void EditPerson(int mode, int departId, const QString& code, class DataGrid* list = nullptr);
