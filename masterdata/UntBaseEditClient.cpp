/*
 * Edits one partner by copying a PartnerRecord into the input fields and back. setPartner and
 * showListRow choose the partner and the mode, then load fills the fields and remembers the row's
 * version. saveRecord sends that version along with the typed values and takes over the new one
 * after a success, so the dialog can go on editing the same partner. EditPartner wraps all this in
 * one modal call and reports whether anything was saved.
 */
#include "masterdata/UntBaseEditClient.h"

#include "core/DataModule.h"
#include "core/Messages.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TFrmBaseEditClient::TFrmBaseEditClient(QWidget* parent)
    : MasterEditDialog(QStringLiteral("往来基础信息"), QStringLiteral("往来单位基础信息"), SaveAndClose, parent)
{
    setObjectName(QStringLiteral("FrmBaseEditClient"));
    // one save button, which closes the dialog after a successful save
    BtnSaveClose->setText(QStringLiteral("保存"));
    setRecordTable(QStringLiteral("ClientInfo"));
    const auto edit = [this](const char* name, const char* column) {
        return columnEdit(QLatin1String(name), QLatin1String(column));
    };
    EdtCode = edit("EdtCode", "ClientCode");
    EdtName = edit("EdtName", "ClientName");
    EdtConnector = edit("EdtConnector", "Connector");
    EdtTel = edit("EdtTel", "TelePhone");
    EdtMobile = edit("EdtMobile", "MobilePhone");
    EdtFax = edit("EdtFax", "Fax");
    EdtAddress = edit("EdtAddress", "Address");
    EdtEmail = edit("EdtEmail", "Email");
    CmbKind = new QComboBox(this);
    CmbKind->setObjectName(QStringLiteral("CmbKind"));
    // The position in this list is the stored kind: load selects by it and saveRecord reads it
    // back, so the order of kindNames matters.
    CmbKind->addItems(Partners::kindNames());
    EdtBank = edit("EdtBank", "KaihuBank");
    EdtBankCode = edit("EdtBankCode", "KaihuBankCode");
    MemoNotes = columnMemo(QStringLiteral("MemoNotes"), QStringLiteral("Notes"));
    MemoNotes->setMaximumHeight(70);

    // Red merely marks the field for the operator; the checking is left to Partners::save.
    auto required = [this](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setStyleSheet(QStringLiteral("color: red"));
        return l;
    };
    auto* form = new QFormLayout;
    form->addRow(required(QStringLiteral("单位编号")), EdtCode);
    form->addRow(required(QStringLiteral("单位名称")), EdtName);
    form->addRow(QStringLiteral("联 系 人"), EdtConnector);
    form->addRow(QStringLiteral("联系电话"), EdtTel);
    form->addRow(QStringLiteral("手机号码"), EdtMobile);
    form->addRow(QStringLiteral("传真号码"), EdtFax);
    form->addRow(QStringLiteral("联系地址"), EdtAddress);
    form->addRow(QStringLiteral("Email"), EdtEmail);
    form->addRow(QStringLiteral("单位类型"), CmbKind);
    form->addRow(QStringLiteral("开户银行"), EdtBank);
    form->addRow(QStringLiteral("银行帐号"), EdtBankCode);
    form->addRow(QStringLiteral("备    注"), MemoNotes);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow());
    resize(420, 480);
    ApplyFormSkin(this);
    // Starts as an empty form for a new partner; id 0 causes no database read.
    setPartner(0, 0);
}

void TFrmBaseEditClient::setPartner(int typeId, int id)
{
    // Both ids must be set before load, which reads the partner by m_id.
    m_typeId = typeId;
    m_id = id;
    setMode(id > 0 ? Modify : Add);
    load();
}

void TFrmBaseEditClient::load()
{
    PartnerRecord r;
    // A new partner skips the read and shows the defaults of PartnerRecord. After a failed read
    // the record is reset, so no partly filled values are shown.
    if (m_id > 0 && !Partners::read(DM_data->db(), m_id, &r))
        r = {};
    setRecordVersion(r.version);
    EdtCode->setText(r.code);
    EdtName->setText(r.name);
    EdtConnector->setText(r.connector);
    EdtTel->setText(r.telephone);
    EdtMobile->setText(r.mobile);
    EdtFax->setText(r.fax);
    EdtAddress->setText(r.address);
    EdtEmail->setText(r.email);
    // A kind outside the list selects nothing: with n names, 0 to n-1 are accepted and n gives -1.
    // Unless the operator then picks one, saveRecord passes on that -1.
    CmbKind->setCurrentIndex(r.kind >= 0 && r.kind < CmbKind->count() ? r.kind : -1);
    EdtBank->setText(r.bank);
    EdtBankCode->setText(r.bankCode);
    MemoNotes->setPlainText(r.notes);
}

bool TFrmBaseEditClient::saveRecord()
{
    PartnerRecord r;
    r.id = m_id;
    r.version = recordVersion();
    r.typeId = m_typeId;
    r.code = EdtCode->text();
    r.name = EdtName->text();
    r.kind = CmbKind->currentIndex();
    r.connector = EdtConnector->text();
    r.telephone = EdtTel->text();
    r.mobile = EdtMobile->text();
    r.fax = EdtFax->text();
    r.address = EdtAddress->text();
    r.email = EdtEmail->text();
    r.bank = EdtBank->text();
    r.bankCode = EdtBankCode->text();
    r.notes = MemoNotes->toPlainText();
    Partners::Problem problem;
    if (!Partners::save(DM_data->db(), r, &problem)) {
        // An empty problem means that the save failed without a particular reason to show.
        // Otherwise its message is shown, and the focus moves to the code or the name if one of
        // them caused it.
        if (problem.isEmpty()) {
            ShowInfo(QStringLiteral("保存失败,请重新操作!"));
            return false;
        }
        ShowWarning(problem.message);
        if (problem.field == Partners::Problem::Field::Code)
            EdtCode->setFocus();
        else if (problem.field == Partners::Problem::Field::Name)
            EdtName->setFocus();
        return false;
    }
    // Keeps the version the record holds after the save, so that a further save from this dialog
    // is compared with it and not with the one first loaded.
    setRecordVersion(r.version);
    // a new partner is now the one shown: the next save modifies it
    if (m_id <= 0) {
        m_id = r.id;
        setMode(Modify);
    }
    // Never reset, so saved() stays true even if a later save fails or another partner is browsed
    // to.
    m_saved = true;
    ShowInfo(QStringLiteral("保存成功!"));
    return true;
}

void TFrmBaseEditClient::showListRow(int row)
{
    const GridModel* m = browseList()->gridModel();
    // The id is looked up by field name, so the order of the grid's columns does not matter.
    // ClientID is not a displayed column, but the list statement has to deliver it. m_typeId stays
    // as setPartner left it.
    m_id = m->value(row, m->fieldIndex(QStringLiteral("ClientID"))).toInt();
    setMode(Modify);
    load();
}

bool EditPartner(int typeId, int id, DataGrid* list)
{
    // The dialog lives on the stack, so saved() is read before it is destroyed. The partner is
    // loaded before exec shows the window.
    TFrmBaseEditClient dialog(QApplication::activeWindow());
    dialog.setPartner(typeId, id);
    dialog.setBrowseList(list);
    dialog.exec();
    return dialog.saved();
}
