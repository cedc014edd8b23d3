// Read by moc before every header (cmake/moc.in), never compiled.  moc runs
// without Qt's include folders, so it learns from here which of Qt's
// classes is a Qt object: a signal carrying a QWidget* is then registered
// for queued connections, as when moc reads QWidget's own declaration.
class QObject;
class QWidget : public QObject
{
    Q_OBJECT
};
