/*
 * Lists the wave files of one folder in a table and opens the selected one or shows it in its
 * folder. A file system model supplies the rows, and the first show points it at the configured
 * folder. The view has that model only while a valid folder is set, so currentFile checks for a
 * model first, and both user actions go through currentFile.
 */
#include "service/UntRecordFileList.h"

#include "core/DataModule.h"
#include "platform/system/DesktopTools.h"
#include "widgets/FormSkin.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The folder's files under the list's own titles.
class RecordFilesModel : public QFileSystemModel
{
public:
    using QFileSystemModel::QFileSystemModel;
    // Replaces only the displayed text of the horizontal header; other roles and the vertical
    // header keep the base model's answers.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QFileSystemModel::headerData(section, orientation, role);
        static const QStringList titles{QStringLiteral("名称"), QStringLiteral("大小"), QStringLiteral("类型"),
                                        QStringLiteral("修改日期")};
        // The titles follow the base model's column order: name, size, type, modification date.
        // value() gives an empty string for a section outside the list instead of failing.
        return titles.value(section);
    }
};
} // namespace

TFrmRecordFileList::TFrmRecordFileList(QWidget* parent) : ModuleForm(parent)
{
    setObjectName(QStringLiteral("FrmRecordFileList"));
    setCaption(QStringLiteral("录音列表"));

    auto* bar = new QWidget(this);
    MarkToolbarBand(bar);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    const auto button = [bar, barLayout](const char* name, const QString& text) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        barLayout->addWidget(b);
        return b;
    };
    BtnLocate = button("BtnLocate", QStringLiteral("打开文件位置"));
    BtnExit = button("BtnExit", QStringLiteral("退出"));
    barLayout->addStretch(1);

    m_files = new RecordFilesModel(this);
    m_files->setReadOnly(true);
    m_files->setNameFilters({QStringLiteral("*.wav")});
    // Files that don't match the name filter are hidden; with the default setting they would stay
    // in the list, greyed out.
    m_files->setNameFilterDisables(false);
    m_files->setFilter(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);

    FileList = new QTableView(this);
    FileList->setObjectName(QStringLiteral("FileList"));
    FileList->setShowGrid(true);
    FileList->setSelectionBehavior(QAbstractItemView::SelectRows);
    FileList->setSelectionMode(QAbstractItemView::SingleSelection);
    FileList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FileList->setDragEnabled(false);
    FileList->setAcceptDrops(false);
    FileList->setContextMenuPolicy(Qt::NoContextMenu);
    FileList->verticalHeader()->hide();
    FileList->horizontalHeader()->setStretchLastSection(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(FileList, 1);

    connect(BtnLocate, &QToolButton::clicked, this, &TFrmRecordFileList::LocateClick);
    connect(BtnExit, &QToolButton::clicked, this, &ModuleForm::requestClose);
    connect(FileList, &QAbstractItemView::doubleClicked, this, &TFrmRecordFileList::FileDoubleClick);
    ApplyFormSkin(this);
}

// The folder is read at the first show, not in the constructor. Later shows return early, so
// hiding and showing the form again keeps the folder and the selection.
void TFrmRecordFileList::showEvent(QShowEvent* event)
{
    ModuleForm::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    if (DM_data)
        setFolder(DM_data->RecordDir);
}

void TFrmRecordFileList::setFolder(const QString& folder)
{
    // a missing folder lists nothing (an empty root path would list the drives)
    if (folder.trimmed().isEmpty() || !QFileInfo(folder).isDir()) {
        // Taking the model away empties the table, and currentFile then returns an empty path.
        FileList->setModel(nullptr);
        return;
    }
    // The model must be set before the root index, because a view accepts only an index of its own
    // model and setModel resets the root. The column width also comes last, as the header has no
    // columns without a model.
    FileList->setModel(m_files);
    FileList->setRootIndex(m_files->setRootPath(folder));
    FileList->setColumnWidth(0, 260);
}

QString TFrmRecordFileList::currentFile() const
{
    if (!FileList->model())
        return {};
    const QModelIndex at = FileList->currentIndex();
    // The current index can outlive the selection, for instance after a Ctrl+click deselects the
    // row, so the row must be selected too.
    if (!at.isValid() || !FileList->selectionModel()->isRowSelected(at.row(), at.parent()))
        return {};
    return m_files->filePath(at.siblingAtColumn(0));
}

void TFrmRecordFileList::LocateClick()
{
    const QString file = currentFile();
    if (!file.isEmpty())
        DesktopTools::showInFolder(file);
}

// Works on the selected row rather than on an index from the signal, so it opens the file that
// LocateClick would show.
void TFrmRecordFileList::FileDoubleClick()
{
    const QString file = currentFile();
    if (!file.isEmpty())
        DesktopTools::openDocument(file);
}
