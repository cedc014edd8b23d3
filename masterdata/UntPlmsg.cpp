/*
 * Shows a window in which an SMS text is edited, recipients are ticked and the messages are
 * queued. Recipients arrive as a ready list or as grid rows, which SmsRecipientsOf turns into
 * named values with a tick. SmsRecipientModel holds them while the window lives: buttons and
 * clicks change the ticks there, and submitting reads the same rows back. The SMS kind decides the
 * caption, the starting ticks and the fields holding name and phone. Template and company are read
 * from the database once, while the window is built.
 */
#include "masterdata/UntPlmsg.h"

#include "core/DataModule.h"
#include "core/Messages.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Kept in lower case, like the value names that SmsRecipientsOf stores.
const QString TickField = QStringLiteral("msgflag");

// Drawn on the first call and then reused. It is a function-local static because a QPixmap may not
// be created before the application object exists, which a namespace constant would risk. The
// transparent ground lets the row shading show through.
QPixmap tickPicture()
{
    static const QPixmap picture = [] {
        QPixmap p(14, 14);
        p.fill(Qt::transparent);
        QPainter painter(&p);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0, 128, 0), 2.2));
        painter.drawPolyline(QPolygonF{{2, 7}, {6, 11}, {12, 3}});
        return p;
    }();
    return picture;
}

} // namespace

SmsRecipientModel::SmsRecipientModel(const SmsKind& kind, QList<SmsRecipient> rows, QObject* parent)
    : QAbstractTableModel(parent), m_kind(kind), m_rows(std::move(rows))
{
}

// Rows out of range are ignored. The change is reported from ColTick to ColFlag because the tick
// shows twice, as a picture in the one and as 1 or 0 in the other.
void SmsRecipientModel::flip(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row].ticked = !m_rows[row].ticked;
    emit dataChanged(index(row, ColTick), index(row, ColFlag));
}

void SmsRecipientModel::tickAll(bool ticked)
{
    for (SmsRecipient& r : m_rows)
        r.ticked = ticked;
    // An empty list has no last row: the range would end at row -1, so nothing is reported.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, ColTick), index(int(m_rows.size()) - 1, ColFlag));
}

// Counted afresh on each call, so there is no counter to keep in step with flip and tickAll.
int SmsRecipientModel::tickedCount() const
{
    return int(std::count_if(m_rows.cbegin(), m_rows.cend(), [](const SmsRecipient& r) { return r.ticked; }));
}

int SmsRecipientModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows; a valid parent therefore gets 0 here and in columnCount.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SmsRecipientModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 4;
}

// Name and phone are looked up through the field names of the SMS kind, so one model serves
// recipient lists with different fields. The tick column has no text, only the picture, and
// returns nothing for unticked rows.
QVariant SmsRecipientModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const SmsRecipient& r = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case ColName:
            return r.value(m_kind.nameField);
        case ColPhone:
            return r.value(m_kind.phoneField);
        case ColFlag:
            return r.ticked ? 1 : 0;
        default:
            return {};
        }
    case Qt::DecorationRole:
        if (index.column() == ColTick && r.ticked)
            return tickPicture();
        return {};
    case Qt::BackgroundRole:
        // Even record numbers (from 1) are light grey.
        if ((index.row() + 1) % 2 == 0)
            return QColor(0xE4, 0xE4, 0xE4);
        return {};
    default:
        return {};
    }
}

QVariant SmsRecipientModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The titles stand in column order and must be kept in step with the Col constants and the 4
    // in columnCount.
    static const char* const titles[] = {"选择", "姓名", "手机号码", "标记"};
    return section >= 0 && section < 4 ? QString::fromUtf8(titles[section]) : QVariant();
}

// Sets the ticks, builds the controls, and reads the template and company last, so that an error
// message appears over a finished window.
TFrmPlmsg::TFrmPlmsg(QList<SmsRecipient> recipients, int kind, const QString& number, QWidget* parent)
    : ModuleForm(parent), m_kind(SmsKindOf(kind)), m_number(number.trimmed())
{
    setObjectName(QStringLiteral("FrmPlmsg"));
    resize(620, 520);
    // AsLeft keeps the ticks the caller passed in; All ticks everyone, and any other setting
    // clears everyone. This has to happen before the list is moved into the model.
    if (m_kind.ticks != SmsStartTicks::AsLeft)
        for (SmsRecipient& r : recipients)
            r.ticked = m_kind.ticks == SmsStartTicks::All;
    m_model = new SmsRecipientModel(m_kind, std::move(recipients), this);

    auto makeButton = [this](const char* text, const char* name) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    BtnAll = makeButton("全选", "BtnAll");
    BtnNone = makeButton("全清", "BtnNone");
    BtnSubmit = makeButton("提交", "BtnSubmit");
    BtnExit = makeButton("退出", "BtnExit");
    LabNumber = new QLabel(QStringLiteral("单号：") + m_number, this);
    LabNumber->setObjectName(QStringLiteral("LabNumber"));
    // The number was trimmed above, so one made of blanks hides the label as well.
    LabNumber->setVisible(!m_number.isEmpty());
    auto* toolbar = new QHBoxLayout;
    for (QPushButton* b : {BtnAll, BtnNone, BtnSubmit, BtnExit})
        toolbar->addWidget(b);
    toolbar->addStretch();
    toolbar->addWidget(LabNumber);

    auto* memoBox = new QGroupBox(QStringLiteral("发送内容(根据模版默认显示 可以再修改后发送)"), this);
    MemoText = new QPlainTextEdit(memoBox);
    MemoText->setObjectName(QStringLiteral("MemoText"));
    auto* memoLayout = new QVBoxLayout(memoBox);
    memoLayout->addWidget(MemoText);
    memoLayout->addWidget(new QLabel(QStringLiteral("1.短信模版在 基础数据-短信模版设置"), memoBox));
    memoLayout->addWidget(
        new QLabel(QStringLiteral("2.短信模版中如出现            将根据实际客户数据进行替换。"), memoBox));

    auto* listBox = new QGroupBox(QStringLiteral("发送列表"), this);
    GridList = new QTableView(listBox);
    GridList->setObjectName(QStringLiteral("GridList"));
    // The model must be set before columns are hidden or sized, since the header has no sections
    // until then.
    GridList->setModel(m_model);
    GridList->setColumnHidden(SmsRecipientModel::ColFlag, true);
    GridList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridList->setSelectionMode(QAbstractItemView::SingleSelection);
    GridList->setColumnWidth(SmsRecipientModel::ColTick, 40);
    GridList->setColumnWidth(SmsRecipientModel::ColName, 160);
    GridList->horizontalHeader()->setStretchLastSection(true);
    GridList->verticalHeader()->hide();
    auto* listLayout = new QVBoxLayout(listBox);
    listLayout->addWidget(GridList);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addWidget(memoBox, 2);
    layout->addWidget(listBox, 3);

    connect(BtnAll, &QPushButton::clicked, this, [this] {
        m_model->tickAll(true);
        // In an empty list index(0, 0) is invalid, which simply leaves no current row.
        GridList->setCurrentIndex(m_model->index(0, 0));
    });
    connect(BtnNone, &QPushButton::clicked, this, [this] {
        m_model->tickAll(false);
        GridList->setCurrentIndex(m_model->index(0, 0));
    });
    // Only the tick column toggles; a click on a name or phone just selects the row.
    connect(GridList, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == SmsRecipientModel::ColTick)
            m_model->flip(index.row());
    });
    connect(BtnSubmit, &QPushButton::clicked, this, &TFrmPlmsg::BtnSubmitClick);
    connect(BtnExit, &QPushButton::clicked, this, &ModuleForm::requestClose);

    setCaption(m_kind.caption);
    ApplyFormSkin(this);

    // Without a data module the window still opens, with an empty text and no company.
    if (!DM_data)
        return;
    QString text, error;
    if (!ReadSmsTemplate(DM_data->db(), kind, &text, &error))
        ShowError(error);
    // The template only fills the box; submitting takes whatever text stands there by then.
    MemoText->setPlainText(text);
    if (!ReadSmsCompany(DM_data->db(), &m_company, &error))
        ShowError(error);
}

// Checks ticks first, then text, and queues only if both are present. The window is not closed
// here after success or failure, so the text and ticks remain for another try.
void TFrmPlmsg::BtnSubmitClick()
{
    if (m_model->tickedCount() == 0) {
        ShowWarning(QStringLiteral("请选择短信接收人！"));
        return;
    }
    const QString text = MemoText->toPlainText();
    // Trimming serves the check only; the text is queued with its blanks and line breaks as typed.
    if (text.trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("请输入发送内容！"));
        return;
    }
    // The whole list is handed over, ticked or not, along with the kind, number and company.
    const SmsQueueResult result = QueueSmsMessages(DM_data->db(), DM_data->LoginUserID, m_kind, m_number,
                                                   text, m_model->recipients(), m_company);
    if (!result.ok) {
        ShowError(QStringLiteral("发送失败！\n") + result.error);
        return;
    }
    // Ticked people without a phone number do not make the whole call fail; they are counted and
    // named in the success message.
    if (result.withoutPhone > 0)
        ShowInfo(QStringLiteral("发送成功！\n%1位接收人没有手机号码，未发送。").arg(result.withoutPhone));
    else
        ShowInfo(QStringLiteral("发送成功！"));
}

// Copies every field of every row, so the result no longer depends on the grid. Names are lowered
// to make them independent of the case the query used.
QList<SmsRecipient> SmsRecipientsOf(const GridModel& rows)
{
    QList<SmsRecipient> out;
    const int flag = rows.fieldIndex(TickField);
    for (int r = 0; r < rows.recordCount(); ++r) {
        SmsRecipient recipient;
        for (int f = 0; f < rows.fields().size(); ++f)
            recipient.values.insert(rows.fields()[f].name.toLower(), rows.value(r, f));
        // Without a msgflag field nobody is ticked; with one, any nonzero number ticks the row, so
        // 1 and -1 do and 0 does not.
        recipient.ticked = flag >= 0 && rows.value(r, flag).toInt() != 0;
        out << recipient;
    }
    return out;
}

// The form is created without a parent; the owner is passed to ModalHost::show instead.
TFrmPlmsg* ShowSmsSendList(const QList<SmsRecipient>& recipients, int kind, const QString& number, QWidget* owner)
{
    auto* form = new TFrmPlmsg(recipients, kind, number);
    ModalHost::show(form, owner);
    return form;
}

TFrmPlmsg* ShowSmsSendList(const GridModel& recipients, int kind, const QString& number, QWidget* owner)
{
    return ShowSmsSendList(SmsRecipientsOf(recipients), kind, number, owner);
}
