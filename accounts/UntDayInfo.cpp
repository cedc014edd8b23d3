/*
 * Shows the figures of one chosen day in a grid of read-only boxes and prints them. Each query
 * replaces m_row, the one row that feeds both the screen and the report. The boxes are kept in
 * edits by column name, so filling them is one walk over that hash. The first show queries by
 * itself; after that, a changed date is read when the user queries or prints.
 */
#include "accounts/UntDayInfo.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DocumentPrint.h"
#include "core/Messages.h"
#include "widgets/PrintOutputChoice.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using DailyOverview::Caption;
const QString Reserved = QStringLiteral("暂时预留");

// The row's value of a column whatever the letter case the server gave it.
QVariant valueOf(const QVariantMap& row, const QString& column)
{
    // Tries the lower-case name first, then the name as given: "OntherNote1" is looked up as
    // "onthernote1" and then as written. If neither is there, the result is an invalid QVariant.
    const auto it = row.constFind(column.toLower());
    return it != row.constEnd() ? it.value() : row.value(column);
}
} // namespace

TFrmDayInfo::TFrmDayInfo(QWidget* parent) : ModuleForm(parent)
{
    setObjectName(QStringLiteral("FrmDayInfo"));
    setCaption(Caption);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("选择日期 →"), this));
    InOutDate = new QDateEdit(QDate::currentDate(), this);
    InOutDate->setObjectName(QStringLiteral("InOutDate"));
    InOutDate->setCalendarPopup(true);
    InOutDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    top->addWidget(InOutDate);
    BtnCX = new QPushButton(QStringLiteral("查询"), this);
    BtnPrint = new QPushButton(QStringLiteral("打印"), this);
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    top->addWidget(BtnCX);
    top->addWidget(BtnPrint);
    top->addStretch();
    top->addWidget(btnClose);

    // four figures a line
    auto* grid = new QGridLayout;
    int index = 0;
    // Puts the next label and box in the grid and registers the box under its column. With index 5
    // the pair lands in row 1, grid columns 2 and 3. The tag stays on the box as a property,
    // because BtnCXClick() needs it to format the value.
    const auto place = [&](QLabel* label, const QString& column, int tag) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(column);
        edit->setReadOnly(true);
        edit->setProperty("Tag", tag);
        edit->setAlignment(Qt::AlignRight);
        grid->addWidget(label, index / 4, (index % 4) * 2);
        grid->addWidget(edit, index / 4, (index % 4) * 2 + 1);
        edits.insert(column, edit);
        ++index;
    };
    for (const DailyOverviewField& f : DailyOverviewFields())
        place(new QLabel(QString::fromUtf8(f.caption), this), QString::fromLatin1(f.column), f.tag);
    // Slots count from 1 in the column names but from 0 in reservedLabels. Their captions come
    // with the row, so the labels show a placeholder until the first query succeeds.
    for (int i = 1; i <= DailyOverviewReservedSlots; ++i) {
        auto* label = new QLabel(Reserved, this);
        label->setObjectName(QStringLiteral("OntherCaption%1").arg(i));
        reservedLabels << label;
        place(label, QStringLiteral("OntherNote%1").arg(i), 1);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(grid);

    connect(BtnCX, &QPushButton::clicked, this, &TFrmDayInfo::BtnCXClick);
    connect(BtnPrint, &QPushButton::clicked, this, &TFrmDayInfo::BtnPrintClick);
    connect(btnClose, &QPushButton::clicked, this, &TFrmDayInfo::btnCloseClick);
}

QString TFrmDayInfo::exitRemark() const
{
    // the window's close box frees the dialog without a row
    return m_closedByButton ? ModuleForm::exitRemark() : QString();
}

void TFrmDayInfo::showEvent(QShowEvent* event)
{
    ModuleForm::showEvent(event);
    if (!m_queried) {
        // Set before the query, so that another show event, for instance after a warning, does not
        // start a second one.
        m_queried = true;
        BtnCXClick();
    }
}

void TFrmDayInfo::BtnCXClick()
{
    QString error;
    // A failed read leaves m_row empty, which also makes BtnPrintClick() read again instead of
    // printing an earlier day.
    m_row = DailyOverview::read(DM_data->db(), InOutDate->date(), DM_data->LoginUserID, &error);
    if (m_row.isEmpty()) {
        ShowWarning(error);
        return;
    }
    for (auto it = edits.constBegin(); it != edits.constEnd(); ++it) {
        const QString text = DailyOverviewText(valueOf(m_row, it.key()), it.value()->property("Tag").toInt());
        it.value()->setText(text);
        // Tag 1 marks entries shown as text, the reserved notes among them; the tooltip gives the
        // whole text when the box is too narrow for it.
        if (it.value()->property("Tag").toInt() == 1)
            it.value()->setToolTip(text);
    }
    for (int i = 0; i < reservedLabels.size(); ++i)
        reservedLabels[i]->setText(valueOf(m_row, QStringLiteral("OntherCaption%1").arg(i + 1)).toString());
}

void TFrmDayInfo::BtnPrintClick()
{
    // the day shown: a date changed since the last 查询 is read again
    if (m_row.isEmpty() || valueOf(m_row, QStringLiteral("DangqianDate")).toString()
                               != InOutDate->date().toString(Qt::ISODate))
        BtnCXClick();
    // Catches a read that failed just above. BtnCXClick() has already shown the reason, so nothing
    // more is said.
    if (m_row.isEmpty())
        return;
    const std::optional<PrintOutput> output = ChoosePrintOutput(this, QStringLiteral("没有可用的打印机，未打印。"));
    if (!output)
        return;
    RenderedReport pages;
    // Only building and rendering can end in this ReportError branch; it warns and returns before
    // anything goes to the printer.
    try {
        ReportData data;
        for (auto it = m_row.constBegin(); it != m_row.constEnd(); ++it)
            data.master.insert(it.key(), it.value());
        AddCompanyVariables(data);
        pages = RenderDocument(Caption, data);
    } catch (const ReportError& e) {
        ShowWarning(QStringLiteral("打印出错！\n") + e.message());
        return;
    }
    // The caption followed by the day without separators: 1 May 2024 adds 20240501.
    pages.documentNumber = Caption + InOutDate->date().toString(QStringLiteral("yyyyMMdd"));
    PrintDocument(pages, *output, QStringLiteral("打印出错！\n"));
}

void TFrmDayInfo::btnCloseClick()
{
    // Has to precede close(), since exitRemark() decides by this flag whether the closing gets a
    // remark.
    m_closedByButton = true;
    close();
}

// Enter moves on (the read-only edits pass it up)
void TFrmDayInfo::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    ModuleForm::keyPressEvent(event);
}

void ShowDailyOverview()
{
    // the dialog frees itself when it closes
    ModalHost::exec(new TFrmDayInfo, QApplication::activeWindow());
}
