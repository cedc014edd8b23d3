#pragma once

#include "delivery/VehicleRecordKinds.h"
#include "widgets/RegisterEdit.h"

#include <QMap>

class QLineEdit;
class QPushButton;

// The dialog of one upkeep record: a register dialog whose fields, checks,
// presets and computed total come from its kind (VehicleRecordKinds).  The
// plate box opens PickVehicle under it; a counterparty picked from its list
// fills the address (and the phones) the kind has; the fees' sum or price ×
// quantity follows the boxes as they change.  A new record gets DanDate and
// BeginDate from the server's clock, the operator, the operator's department
// (not for internal use) and the kind's end date; internal use shows its
// date-times to the minute.  The accident dialog stays open after a save, on
// the saved record, and has "事故图片".
class TFrmVehicleRecordEdit : public TFrmRegisterEdit
{
    Q_OBJECT
public:
    explicit TFrmVehicleRecordEdit(TVehicleRecordType type, QWidget* parent = nullptr);

    const VehicleRecordKind& kind() const { return m_kind; }
    // Shows the record (0: a new one) with `plate` in the plate box when given.
    void start(int key, const QString& plate);
    // The field of a column of the kind (named after the column).
    QWidget* field(const QString& column) const { return m_fields.value(column); }

    QLineEdit* CarCPH;
    QPushButton* BtnImag = nullptr;  // 事故图片

public slots:
    void BtnImagClick();
    void pickVehicle();

protected:
    void prepareFields() override;
    void loadRecord(int key, const QSqlRecord& row) override;
    bool checkFields() override;
    void writeFields(QVariantMap& fields) const override;
    QList<QWidget*> entryOrder() const override;
    bool saveRecord() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeField(const VehicleRecordField& f);
    QString textOf(const QString& column) const;
    void setText(const QString& column, const QString& text);
    void counterpartyPicked(const QString& name);
    void computeTotal();

    const VehicleRecordKind& m_kind;
    QMap<QString, QWidget*> m_fields;
    QList<QWidget*> m_order;
    bool m_loading = false;
};

// The seven dialogs, each of its kind.
class TFrmCarYearCheckEdit : public TFrmVehicleRecordEdit
{
    Q_OBJECT
public:
    explicit TFrmCarYearCheckEdit(QWidget* parent = nullptr) : TFrmVehicleRecordEdit(vrInspection, parent) {}
};
class TFrmCarBaoxianEdit : public TFrmVehicleRecordEdit
{
    Q_OBJECT
public:
    explicit TFrmCarBaoxianEdit(QWidget* parent = nullptr) : TFrmVehicleRecordEdit(vrInsurance, parent) {}
};
class TFrmCarBaoYangEdit : public TFrmVehicleRecordEdit
{
    Q_OBJECT
public:
    explicit TFrmCarBaoYangEdit(QWidget* parent = nullptr) : TFrmVehicleRecordEdit(vrMaintenance, parent) {}
};
class TFrmAddYouEdit : public TFrmVehicleRecordEdit
{
    Q_OBJECT
public:
    explicit TFrmAddYouEdit(QWidget* parent = nullptr) : TFrmVehicleRecordEdit(vrRefuel, parent) {}
};
class TFrmCarShiguEdit : public TFrmVehicleRecordEdit
{
    Q_OBJECT
public:
    explicit TFrmCarShiguEdit(QWidget* parent = nullptr) : TFrmVehicleRecordEdit(vrAccident, parent) {}
};
class TFrmCarWeizhangEdit : public TFrmVehicleRecordEdit
{
    Q_OBJECT
public:
    explicit TFrmCarWeizhangEdit(QWidget* parent = nullptr) : TFrmVehicleRecordEdit(vrViolation, parent) {}
};
class TFrmSelfCarInfoEdit : public TFrmVehicleRecordEdit
{
    Q_OBJECT
public:
    explicit TFrmSelfCarInfoEdit(QWidget* parent = nullptr) : TFrmVehicleRecordEdit(vrInternalUse, parent) {}
};

// The entry routines: the record's key (0 adds one) and a plate to preset;
// the dialog is shown modally.  The calling list queries itself again.
void EditVehicleUpkeep(TVehicleRecordType type, int key, const QString& plate = {});
void EditVehicleInspection(int key, const QString& plate = {});
void EditVehicleInsurance(int key, const QString& plate = {});
void EditVehicleMaintenance(int key, const QString& plate = {});
void EditVehicleRefuel(int key, const QString& plate = {});
void EditVehicleAccident(int key, const QString& plate = {});
void EditVehicleViolation(int key, const QString& plate = {});
void EditVehicleInternalUse(int key, const QString& plate = {});
