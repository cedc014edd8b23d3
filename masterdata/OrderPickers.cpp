/*
 * Fills the callback sets of the order forms and their query panels with the master-data pickers.
 * Each call builds a fresh set.
 */
#include "masterdata/OrderPickers.h"

#include "masterdata/UntDiqu.h"
#include "masterdata/UntGoodsSelect.h"
#include "masterdata/UntPickers.h"

#include <QLineEdit>

OrderHeaderPickers OrderEntryPickers()
{
    OrderHeaderPickers p;
    p.store = [](QComboBox* combo) { SelectStore(combo); };
    p.partner = [](QComboBox* combo, int kind) { SelectPartner(combo, kind); };
    p.department = [](QComboBox* combo) { SelectDepartment(combo); };
    p.person = [](QComboBox* combo, int role, int department) { SelectPerson(combo, role, department); };
    p.region = [](QLineEdit* edit) { DropDownRegion(edit, edit->width()); };
    // `SelectGoods` hands the chosen code back by reference; if it leaves `code` alone, the form
    // receives an empty text.
    p.goods = [] {
        QString code;
        SelectGoods(code);
        return code;
    };
    return p;
}

OrderQueryPickers OrderQueryPickersOf(int partnerKind)
{
    OrderQueryPickers p;
    p.store = [](QComboBox* combo) { SelectStore(combo); };
    // The kind is captured by value, since the callback runs after this function has returned.
    p.partner = [partnerKind](QComboBox* combo) { SelectPartner(combo, partnerKind); };
    p.department = [](QComboBox* combo) { SelectDepartment(combo); };
    p.person = [](QComboBox* combo) { SelectPerson(combo); };
    return p;
}
