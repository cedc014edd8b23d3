/*
 * Sets up the entry form for other stock issues and ties it to a service job. Job code, follow-on
 * flag and job lookup are set by CreateOtherIssue before the form is shown. They then decide which
 * documents are listed, what number a new document starts with and which job link is saved.
 */
#include "warehouse/UntOutStoreInfo.h"

#include "core/DocumentLines.h"
#include "warehouse/StockDocumentPrint.h"
#include "warehouse/UntStoreOutDetail.h"
#include "widgets/FormSkin.h"

#include <QLineEdit>

namespace {

// partners of every kind but suppliers, with the receiving person
const OneRowHeaderSpec IssueHeader{QStringLiteral("往来单位"), 100, QStringLiteral(" and LeixingFlag <> 0"),
                                   PartnerKinds::NonSuppliers, true};
} // namespace

DocumentEntryConfig TFrmOutStoreInfo::entryConfig()
{
    return kindConfig(sdOtherIssue, QStringLiteral("DBGrid1_OutStoreInfoKd"), {QStringLiteral("其他出库明细导入")});
}

TFrmOutStoreInfo::TFrmOutStoreInfo(QWidget* parent)
    : TFrmOneRowStockEntry(entryConfig(), IssueHeader,
                           [](QSqlDatabase db, int document) { return RenderStockDocument(db, document, RegisteredStockDocTraits(sdOtherIssue).templateName()); },
                           parent)
{
    setObjectName(QStringLiteral("FrmOutStoreInfo"));
    // The edit is created first, then bound to the YewuCode field and placed in the header.
    EdtYewuCode = headerEdit("EdtYewuCode");
    bindHeader({QStringLiteral("YewuCode"), EdtYewuCode});
    addHeaderField(1, 3, QStringLiteral("业务单号"), EdtYewuCode);

    setLineEditor([](int goods, int store, const QString& state, DocumentLines& lines) {
        EditOtherIssueLine(goods, store, state, lines);
    });
    ApplyFormSkin(this);
    resize(1000, 620);
}

// Lists only the issues of one job and flag when the flag and lookup are above 0 and a job code is
// given. With code A1, flag 2 and lookup 1, the values bound are A1 and 2, in the order of the
// question marks; with lookup 0 the base condition applies.
SqlCondition TFrmOutStoreInfo::listCondition() const
{
    if (yewuFlag() > 0 && jobLookup() > 0 && !jobCode().isEmpty())
        return {QStringLiteral(" where a.InOutType = 1 and a.YewuCode = ? and a.YewuFlag = ?"), {jobCode(), yewuFlag()}};
    return TFrmOneRowStockEntry::listCondition();
}

void TFrmOutStoreInfo::prepareNewDocument()
{
    EdtYewuCode->setText(jobCode());
}

// Starts from the base document and the form's flag, then may put the stored link back. A document
// stored with flag 1 and code W12 keeps both when opened with flag 2; opened with flag 1 and w12
// it counts as the same job, as case is ignored.
StockDocument TFrmOutStoreInfo::document(int key) const
{
    StockDocument doc = TFrmOneRowStockEntry::document(key);
    doc.yewuFlag = yewuFlag();
    // A stored document keeps its link to a service job unless the form was
    // opened for that very job and kind of materials (charged or free).
    const QSqlRecord stored = currentRecord();
    if (key > 0 && !stored.isEmpty()) {
        const int storedFlag = stored.value(QStringLiteral("YewuFlag")).toInt();
        const QString storedCode = stored.value(QStringLiteral("YewuCode")).toString().trimmed();
        const bool openedForIt = yewuFlag() > 0 && yewuFlag() == storedFlag && !jobCode().isEmpty()
                                 && jobCode().compare(storedCode, Qt::CaseInsensitive) == 0;
        if (!openedForIt) {
            doc.yewuFlag = storedFlag;
            // With a stored flag of 0 there is no job link to protect, so the number stays as the
            // base class supplied it.
            if (storedFlag != 0)
                doc.yewuCode = storedCode;
        }
    }
    return doc;
}

TFrmOutStoreInfo* CreateOtherIssue(int key, int editMode, int fromOther, const QString& jobCode, int yewuFlag,
                                   int jobLookup)
{
    auto* form = new TFrmOutStoreInfo;
    form->setDocumentKey(key);
    form->setEditMode(editMode);
    form->setOpenedFromOtherForm(fromOther != 0);
    form->setJobCode(jobCode);
    form->setYewuFlag(yewuFlag);
    form->setJobLookup(jobLookup);
    return form;
}

void ShowOtherIssue(int key, int editMode, int fromOther, const QString& jobCode, int yewuFlag, int jobLookup)
{
    // ModalHost marks it opened from another form whatever fromOther says
    ModalHost::exec(CreateOtherIssue(key, editMode, fromOther, jobCode, yewuFlag, jobLookup), nullptr);
}
