#pragma once

#include "sales/SalesDocumentEntry.h"
#include "sales/SalesPrivilegedEdit.h"
#include "widgets/DocumentCheck.h"

// "销售特权修改": corrects the header and the line notes of one sales document
// or return in any state (SalesPrivilegedEdit).  The sales form's header and
// lines, read-only but for the fields it corrects; a double click on a line
// edits its note.  Found by number (split sources left out: their pieces
// are found) or opened on a document by key from the sales query.
class TFrmSellUpdate : public TFrmDocumentCheck<TFrmSalesDocumentEntry>
{
    Q_OBJECT
public:
    explicit TFrmSellUpdate(QWidget* parent = nullptr);

    // The entry's and 特权修改's.
    QList<int> rightsAsked() const override;

    static DocumentEntryConfig entryConfig();

    // What "修改保存" writes, from the controls as they stand.
    SalesCorrection correction();
    // Stand-in for tests: the note a double click asks for (none: unchanged).
    void setNoteAsker(std::function<std::optional<QString>(const QString& note)> asker) { m_askNote = std::move(asker); }

    QPushButton* BtnUpdateSave;

public slots:
    void UpdateSaveClick();
    void EditNoteClick();

protected:
    SqlCondition listCondition() const override;
    void layoutApplied() override;

private:
    QList<QWidget*> correctedFields() const;

    std::function<std::optional<QString>(const QString&)> m_askNote;
};

// The entry routine of the sales query: the document (key) on the form,
// modally.  The mode is kept for its callers and not used.
void ShowSalesPrivilegedEdit(int key, int mode, int modal);
