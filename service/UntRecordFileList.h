#pragma once

#include "widgets/ModuleForm.h"

class QFileSystemModel;
class QTableView;
class QToolButton;

// "录音列表": the ".wav" files of the recordings folder (`RecordDir`),
// hidden ones included, kept current as the recorder adds files.  Read
// only: the recordings belong to the recorder, so nothing here moves,
// renames or deletes them.  A double click plays a file with the desktop's
// program; "打开文件位置" shows it in the file manager.
class TFrmRecordFileList : public ModuleForm
{
    Q_OBJECT
public:
    explicit TFrmRecordFileList(QWidget* parent = nullptr);

    // The folder listed; a missing one lists nothing.
    void setFolder(const QString& folder);
    // The full path of the current file; empty when none is selected.
    QString currentFile() const;

    QToolButton* BtnLocate;
    QToolButton* BtnExit;
    QTableView* FileList;

public slots:
    void LocateClick();
    void FileDoubleClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QFileSystemModel* m_files;
    bool m_shown = false;
};
