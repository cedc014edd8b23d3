#pragma once

#include "core/CatalogTree.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// The node dialog of a client-made catalog tree: adds a node (mode 0; id the
// parent, -1 for a new root) or renames one (mode 1; id the node).  The name
// is trimmed and must not be empty; names need not be unique.  A failed save,
// or a rename of a node renamed elsewhere since the dialog read it, keeps the
// dialog open with its input.  Each tree gives its spec and caption.
class CatalogNodeDialog : public QDialog
{
    Q_OBJECT
public:
    enum Mode { Add = 0, Rename = 1 };

    CatalogNodeDialog(const CatalogTreeSpec& spec, const QString& caption, QWidget* parent = nullptr);
    void setMode(int mode, int id);

    QLineEdit* EdtName;  // "目录名称: "
    QPushButton* BtnOK;
    QPushButton* BtnCancel;

public slots:
    void BtnOKClick();

private:
    const CatalogTreeSpec& m_spec;
    int m_mode = Add;
    int m_id = -1;
    QString m_version;  // the renamed node's, as read; the rename refuses one changed since
};
