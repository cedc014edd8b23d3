#include "production/UntRepChangeEdit.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "core/Rights.h"
#include "core/Transaction.h"
#include "widgets/ColumnLimits.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ScopedCombo.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {
constexpr int kEditRight = 200709;
constexpr int kDeleteRight = 200710;
constexpr int kTrackingTypeList = 27;
const QString kTitle = QStringLiteral("系统提示");
const QString kModule = QStringLiteral("信息跟踪");
}

OrderTrackingLog::OrderTrackingLog(QSqlDatabase db, int orderId, QString orderNumber, int kind, QString operatorId)
    : m_db(std::move(db)), m_orderId(orderId), m_orderNumber(std::move(orderNumber)), m_kind(kind),
      m_operatorId(std::move(operatorId))
{
}

bool OrderTrackingLog::list(QSqlQuery& query, QString* message) const
{
    query = QSqlQuery(m_db);
    QSqlError error;
    if (ExecBound(query,
                  QStringLiteral("select a.*, (select x.C_name from DepartPeson x where x.C_code = a.InputMan limit 1) "
                                 "as ZdManName, ")
                      + RowVersionColumn(QStringLiteral("a"))
                      + QStringLiteral(" from MadeInfo_Log a where a.ScRecNum = ? and a.SFlag = ? order by a.RecNum"),
                  {m_orderId, m_kind}, error))
        return true;
    if (message)
        *message = error.text();
    return false;
}

bool OrderTrackingLog::save(const ShownRecord& entry, const QString& type, const QString& content, QString* message)
{
    if (type.trimmed().isEmpty() || content.trimmed().isEmpty()) {
        if (message)
            *message = type.trimmed().isEmpty() ? QStringLiteral("请选择跟踪类型！") : QStringLiteral("请输入具体内容！");
        return false;
    }
    // The server's clock stamps the change; the first save's InputDate stays.
    if (entry.key == 0)
        return writeWithLog(QStringLiteral("insert into MadeInfo_Log (ScRecNum, GenTite, LogNote, InputMan, PcName, "
                                           "EndEditDate, SFlag) values (?, ?, ?, ?, ?, localtimestamp, ?)"),
                            {m_orderId, type, content, m_operatorId, GetTerminalName(), m_kind},
                            QStringLiteral("添加"), message);
    return writeWithLog(QStringLiteral("update MadeInfo_Log set GenTite = ?, LogNote = ?, InputMan = ?, PcName = ?, "
                                       "EndEditDate = localtimestamp, SFlag = ? where ScRecNum = ? and RecNum = ?"),
                        {type, content, m_operatorId, GetTerminalName(), m_kind, m_orderId, entry.key},
                        QStringLiteral("修改"), message, &entry);
}

bool OrderTrackingLog::remove(int recNum, QString* message)
{
    return writeWithLog(QStringLiteral("delete from MadeInfo_Log where ScRecNum = ? and RecNum = ?"),
                        {m_orderId, recNum}, QStringLiteral("删除"), message);
}

bool OrderTrackingLog::writeWithLog(const QString& sql, const QVariantList& values, const QString& action,
                                    QString* message, const ShownRecord* shown)
{
    QSqlError failure;
    bool changed = false;
    const bool done = RunInTransaction(
        m_db,
        [&](QSqlError& error) {
            if (shown) {
                LockedVersion row;
                if (!LockRowVersion(m_db, QStringLiteral("MadeInfo_Log"),
                                    QStringLiteral("ScRecNum = :order and RecNum = :key"),
                                    {{QStringLiteral(":order"), m_orderId}, {QStringLiteral(":key"), shown->key}}, row,
                                    error))
                    return false;
                // one deleted meanwhile is as stale as one changed
                changed = !row.found || row.changedSince(shown->version);
                if (changed)
                    return false;
            }
            QSqlQuery query(m_db);
            return ExecBound(query, sql, values, error)
                && ExecBound(query,
                             QStringLiteral("insert into z_sys_log (c_userid, c_menu, c_remarks, c_yylb) "
                                            "values (?, ?, ?, '')"),
                             {m_operatorId.trimmed(), kModule, action + QStringLiteral("信息跟踪单号：") + m_orderNumber},
                             error);
        },
        &failure);
    if (!done && message)
        *message = changed ? RecordChangedText : failure.text();
    return done;
}

TFrmFixChangeEdit::TFrmFixChangeEdit(int orderId, const QString& orderNumber, int kind, QWidget* parent)
    : QDialog(parent), m_log(DM_data->db(), orderId, orderNumber, kind, DM_data->LoginUserID)
{
    setWindowTitle(QStringLiteral("信息跟踪"));
    setObjectName(QStringLiteral("TFrmFixChangeEdit"));
    auto* layout = new QVBoxLayout(this);
    auto* toolbar = new QHBoxLayout;
    auto button = [&](QPushButton*& target, const QString& text, auto slot) {
        target = new QPushButton(text, this);
        toolbar->addWidget(target);
        connect(target, &QPushButton::clicked, this, slot);
    };
    button(BtnAdd, QStringLiteral("新增"), &TFrmFixChangeEdit::addClick);
    button(BtnEdit, QStringLiteral("修改"), &TFrmFixChangeEdit::editClick);
    button(BtnDelete, QStringLiteral("删除"), &TFrmFixChangeEdit::deleteClick);
    button(BtnCancel, QStringLiteral("取消"), &TFrmFixChangeEdit::cancelClick);
    button(BtnSave, QStringLiteral("保存"), &TFrmFixChangeEdit::saveClick);
    button(BtnExit, QStringLiteral("退出"), &QDialog::accept);
    toolbar->addStretch();
    layout->addLayout(toolbar);

    LblHeader = new QLabel(QStringLiteral("单号：") + orderNumber, this);
    layout->addWidget(LblHeader);
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(new QLabel(QStringLiteral("跟踪类型"), this));
    CmbType = new DictComboBox(this);
    CmbType->setEditable(true);
    LimitToLength(CmbType, 30);  // the entry box's own bound, below the column's
    FillDictCombo(CmbType, kTrackingTypeList);
    typeRow->addWidget(CmbType, 1);
    layout->addLayout(typeRow);
    layout->addWidget(new QLabel(QStringLiteral("具体内容"), this));
    MemoContent = new QPlainTextEdit(this);
    MemoContent->setMaximumHeight(100);
    LimitToColumn(MemoContent, QStringLiteral("MadeInfo_Log"), QStringLiteral("LogNote"));
    layout->addWidget(MemoContent);

    Grid = new DataGrid(this);
    Grid->setColumns({{QStringLiteral("ZdManName"), QStringLiteral("制单人"), 70},
                      {QStringLiteral("InputDate"), QStringLiteral("制单日期"), 130},
                      {QStringLiteral("GenTite"), QStringLiteral("跟踪类型"), 90},
                      {QStringLiteral("PcName"), QStringLiteral("操作电脑"), 90},
                      {QStringLiteral("EndEditDate"), QStringLiteral("最近修改"), 130},
                      {QStringLiteral("LogNote"), QStringLiteral("具体内容"), 300}});
    layout->addWidget(Grid, 1);
    LblTotal = new QLabel(this);
    layout->addWidget(LblTotal);
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showCurrent(); });
    resize(760, 520);
    reload();
}

void TFrmFixChangeEdit::reload()
{
    QSqlQuery query;
    QString message;
    if (!m_log.list(query, &message)) {
        ShowError(message);
        return;
    }
    Grid->gridModel()->loadQuery(query);
    LblTotal->setText(QStringLiteral("合计：") + QString::number(Grid->gridModel()->recordCount()));
    if (Grid->gridModel()->recordCount() > 0)
        Grid->setCurrentRow(0);
    setEditing(false);
    showCurrent();
}

int TFrmFixChangeEdit::currentRecNum() const
{
    const GridModel* model = Grid->gridModel();
    const int row = Grid->currentIndex().row();
    if (row < 0 || row >= model->recordCount())
        return 0;
    return model->value(row, model->fieldIndex(QStringLiteral("RecNum"))).toInt();
}

void TFrmFixChangeEdit::showCurrent()
{
    if (m_editing)
        return;
    const GridModel* model = Grid->gridModel();
    const int row = Grid->currentIndex().row();
    const bool has = row >= 0 && row < model->recordCount();
    CmbType->setEditText(has ? model->value(row, model->fieldIndex(QStringLiteral("GenTite"))).toString() : QString());
    MemoContent->setPlainText(has ? model->value(row, model->fieldIndex(QStringLiteral("LogNote"))).toString()
                                  : QString());
}

void TFrmFixChangeEdit::setEditing(bool editing)
{
    m_editing = editing;
    BtnAdd->setEnabled(!editing);
    BtnEdit->setEnabled(!editing && HasRight(kEditRight));
    BtnDelete->setEnabled(!editing && HasRight(kDeleteRight));
    BtnSave->setEnabled(editing);
    BtnCancel->setEnabled(editing);
    CmbType->setEnabled(editing);
    MemoContent->setReadOnly(!editing);
    Grid->setEnabled(!editing);
    const QString paint = editing ? QString() : QStringLiteral("background-color: rgb(255, 255, 230);");
    CmbType->setStyleSheet(paint);
    MemoContent->setStyleSheet(paint);
}

void TFrmFixChangeEdit::addClick()
{
    m_editEntry = {};
    setEditing(true);
    CmbType->setEditText(QString());
    MemoContent->clear();
}

void TFrmFixChangeEdit::editClick()
{
    const int recNum = currentRecNum();
    if (recNum == 0)
        return;
    const GridModel* model = Grid->gridModel();
    m_editEntry = {recNum, model->value(Grid->currentIndex().row(), model->fieldIndex(RowVersionField)).toString()};
    setEditing(true);
}

void TFrmFixChangeEdit::cancelClick()
{
    setEditing(false);
    showCurrent();
}

void TFrmFixChangeEdit::saveClick()
{
    if (!CheckBoxLengths(this))
        return;
    QString message;
    if (!m_log.save(m_editEntry, CmbType->currentText(), MemoContent->toPlainText(), &message)) {
        // A refusal or a failed write keeps the edit state and the typed text.
        ShowMessage(message, kTitle, MsgIcon::Warning);
        return;
    }
    reload();
}

void TFrmFixChangeEdit::deleteClick()
{
    const int recNum = currentRecNum();
    if (recNum == 0)
        return;
    if (ShowMessage(QStringLiteral("是否确定删除?删除后无法恢复.."), kTitle, MsgIcon::Question, MsgButtons::YesNo)
        == IDNO)
        return;
    QString message;
    if (!m_log.remove(recNum, &message))
        ShowError(message);
    reload();
}

void ShowOrderTrackingLog(int orderId, const QString& orderNumber, int kind)
{
    TFrmFixChangeEdit dialog(orderId, orderNumber, kind);
    dialog.exec();
}
