#pragma once

#include "widgets/QueryListForm.h"

#include <QHash>
#include <functional>
#include <optional>

class FilterBuilder;
class QToolButton;

// Where a row of a movement query is modified: the entry routine of the
// opener registry, the right it needs and its arguments.
struct MovementModify
{
    QString routine;
    int right = 0;
    QStringList args;
};

// What a member of a movement query differs in.  The owner of the documents
// fills the hooks (warehouse's BindStockMovements).
struct MovementQuerySpec
{
    QueryListConfig config;
    QString logModule;
    int printRight = 800502;
    int detailRight = 800503;
    bool modify = true;         // "修改" of the kinds with an entry form
    bool renderFirst = false;   // 特权打印 renders before counting

    // The rows under the panel's conditions.
    std::function<SqlCondition(const std::function<void(FilterBuilder&)>& panel)> statement;
    // Where a row of the kind is modified while not yet approved; none when
    // the kind has no entry form.
    std::function<std::optional<MovementModify>(int kind, int key, const QString& number)> modifyTarget;
    // By a row's flags ("InOutFlags"): a printed document that may be printed
    // again; a document not yet approved.
    std::function<bool(int flags)> reprintable;
    std::function<bool(int flags)> unapproved;
    // The rights the modify targets ask for, read when the form is first shown.
    QList<int> modifyRights;
    // The document viewer and the privileged print of a printed document.
    std::function<void(int key)> showDocument;
    std::function<void(QWidget* parent, int key, bool renderFirst)> privilegePrint;
};

// A movement query: the goods lines of documents with their headers.  From
// a row: the document viewer, modify (a document not yet approved, in its
// own entry form, through the opener registry) and the privileged print of
// a printed document.  Warehouse's "出入查询" and its twins are members.
class TFrmMovementQuery : public TFrmQueryList
{
    Q_OBJECT
public:
    TFrmMovementQuery(MovementQuerySpec spec, QWidget* parent);

    SqlCondition statement() const override;
    QString logModule() const override;
    QString enterRemark() const override;

    // Tests stand in for the document viewer.
    void setDetailHandler(std::function<void(int key)> handler) { m_detail = std::move(handler); }

    QToolButton* BtnDetail;
    QToolButton* BtnModify;
    QToolButton* BtnPrint;
    QToolButton* BtnFull;

public slots:
    void DetailClick();
    void ModifyClick();
    void PrivilegePrintClick();
    // The row buttons by the current row's document and the rights.
    void updateRowButtons() override;

protected:
    QString sumsText() const override;
    void showEvent(QShowEvent* event) override;

private:
    std::optional<MovementModify> currentModify() const;

    MovementQuerySpec m_spec;
    bool m_shownOnce = false;
    QHash<int, bool> m_modifyRights;
    bool m_rightPrint = false, m_rightDetail = false;
    std::function<void(int)> m_detail;
};
