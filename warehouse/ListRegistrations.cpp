/*
 * Ties the warehouse's list forms to the text keys under which Openers can open them as docked
 * windows.
 */
#include "warehouse/ListRegistrations.h"

#include "warehouse/UntOntherOutNoCheck.h"
#include "warehouse/UntGoodsCodeSum.h"
#include "warehouse/UntGoodsCodeInoutChaXun.h"
#include "warehouse/UntStoreInit.h"
#include "warehouse/UntStorePandian.h"
#include "warehouse/UntStoreBaojing.h"
#include "warehouse/UntStoreChaxun.h"
#include "warehouse/UntStoreFenbu.h"
#include "warehouse/UntStoreInOutSum.h"
#include "warehouse/UntOntherInNoCheck.h"
#include "warehouse/UntDiaoboNoCheck.h"
#include "widgets/Openers.h"

// Must run before a menu entry asks for one of these keys.
void RegisterWarehouseListTargets()
{
    // The template argument is the form's class and the text its key. The compiler checks the
    // class but not the text, so a mistyped key shows up only when the menu looks for it.
    Openers::registerDocked<TFrmOntherOutNoCheck>(QStringLiteral("TFrmOntherOutNoCheck"));
    Openers::registerDocked<TFrmStorePandian>(QStringLiteral("TFrmStorePandian"));
    Openers::registerDocked<TFrmStoreInit>(QStringLiteral("TFrmStoreInit"));
    Openers::registerDocked<TFrmGoodsCodeSum>(QStringLiteral("TFrmGoodsCodeSum"));
    Openers::registerDocked<TFrmStoreChaxun>(QStringLiteral("TFrmStoreChaxun"));
    Openers::registerDocked<TFrmStoreFenbu>(QStringLiteral("TFrmStoreFenbu"));
    Openers::registerDocked<TFrmStoreInOutSum>(QStringLiteral("TFrmStoreInOutSum"));
    Openers::registerDocked<TFrmStoreBaojing>(QStringLiteral("TFrmStoreBaojing"));
    Openers::registerDocked<TFrmOntherInNoCheck>(QStringLiteral("TFrmOntherInNoCheck"));
    Openers::registerDocked<TFrmDiaoboNoCheck>(QStringLiteral("TFrmDiaoboNoCheck"));
    Openers::registerDocked<TFrmGoodsCodeInoutChaXun>(QStringLiteral("TFrmGoodsCodeInoutChaXun"));
    // No header above bears this form's name; its declaration comes in with one of the others, so
    // check this line before removing an include.
    Openers::registerDocked<TFrmGoodsCodeClChaXun>(QStringLiteral("TFrmGoodsCodeClChaXun"));
}
