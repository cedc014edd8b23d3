/*
 * Turns the static table of the main menu into lookups and into one guarded way of opening an
 * item. A menu path such as 采购管理/采购入库 is the key: FindMenuItem resolves it to a table row, and
 * RunMenuItem checks that row's rights and its system setting before handing its target key and
 * split arguments to Openers. A road is a way of reaching an item, for instance a button with a
 * right code of its own, and that code is checked along with the item's. The table is constant, so
 * the rows, pointers and spans given out stay valid for the whole run and nothing here needs
 * setting up first.
 */
#include "shell/MenuItems.h"

#include "core/Messages.h"
#include "core/QueryServices.h"
#include "core/Rights.h"
#include "widgets/Openers.h"

namespace {
// The complete main menu in menu order.  Items of several menus that act
// alike share their target (a docked form exists once, so any of them
// brings the same tab forward).
constexpr MenuItemDef Items[] = {
    {"基础设置", 0},
    {"基础设置/系统设置", 102010, "ShowSystemSettings"},
    {"基础设置/参数配置值", 102030, "TFrm_CONSet"},
    {"基础设置/数据字典", 102020, "TFrm_BJSZ"},
    {"基础设置/序号设置", 102040, "ShowNumbering"},
    {"基础设置/地区设置", 102050, "ShowRegions"},
    {"基础设置/短信及模版", 102060, "ShowSmsSettings"},
    {"基础设置/往来单位", 103060, "TFrmBaseClient"},
    {"基础设置/权限分配", 101030, "TfrmOperPower"},
    {"基础设置/修改密码", 0, "Tfrm_changepwd"},
    {"基础设置/报表设计", 102070, "ShowReportTemplates"},
    {"基础设置/数据备份", 101020, "DataBackup"},
    {"基础设置/其他更多", 0},
    {"基础设置/其他更多/操作日志", 101010, "Tfrm_syslog"},
    {"基础设置/其他更多/可用终端", 101060, "TFrmZhongduanQx"},
    {"基础设置/其他更多/在线终端", 101050, "TFrmZhongduan"},
    {"基础设置/其他更多/同步时间", 0, "SyncClock"},
    {"基础设置/退出系统", 0, "ExitSystem"},

    {"采购管理", 600000},
    {"采购管理/采购计划", 601900},
    {"采购管理/采购计划/采购计划单", 600100, "TFrmInOrderInfo"},
    {"采购管理/采购计划/计划审核", 600200, "TFrmInOrderCheck"},
    {"采购管理/采购计划/计划查询", 600300, "TFrmOrderInOutChaXun"},
    {"采购管理/采购入库", 600400, "TFrmCaigouIn"},
    {"采购管理/采购退货", 600500, "TFrmCaigouOut"},
    {"采购管理/付款管理", 601800},
    {"采购管理/付款管理/付款单", 600900, "ShowPurchasePayment", "-1|11||0"},
    {"采购管理/付款管理/未付款处理", 601400, "TFrmCaigouYukuan"},
    {"采购管理/付款管理/付款查询", 601000, "TFrmCaigouFkChaXun"},
    {"采购管理/入库审核", 600600, "TFrmCaigouCheck"},
    {"采购管理/采购调价", 600700, "TFrmCGChangePrice"},
    {"采购管理/采购查询", 600800, "TFrmCaigouChaXun"},
    {"采购管理/采购报表", 602000},
    {"采购管理/采购报表/采购排行榜", 601100, "TFrmCaigouOrderList"},
    {"采购管理/采购报表/采购日报", 601500, "TFrmCaogouFenxi"},
    {"采购管理/采购报表/采购周报", 601600, "TFrmCaogouWeeks"},
    {"采购管理/采购报表/采购月报", 601700, "TFrmCaogouMonths"},
    {"采购管理/采购报表/缺货分析", 601200, "TFrmStoreQuehuo"},

    {"生产管理", 200000},
    {"生产管理/生产报价", 200100, "TFrmMadeBaoPrice"},
    {"生产管理/设计管理", 200200, "TFrmMadeDesignInfo"},
    {"生产管理/生产计划", 200300},
    {"生产管理/生产计划/计划单", 200400, "TFrmMadePlane"},
    {"生产管理/生产计划/计划审核", 200500, "TFrmMadePlaneCheck"},
    {"生产管理/生产计划/计划查询", 200600, "TFrmMadePlaneCx"},
    {"生产管理/生产单", 200700, "TFrmMadeTaskDan"},
    {"生产管理/委外加工", 201900},
    {"生产管理/委外加工/委外加工单", 201500, "TFrmMadeEntrustDan"},
    {"生产管理/委外加工/委外付款单", 201600, "ShowOutsourcePayment", "-1|13||0"},
    {"生产管理/委外加工/委外付余款", 201700, "TFrmMadeEntrustYukuan"},
    {"生产管理/委外加工/委外付款查询", 201800, "TFrmMadeEntrustCX"},
    {"生产管理/生产材料", 200800},
    {"生产管理/生产材料/生产备料", 200801, "TFrmMadeBeiLiao"},
    {"生产管理/生产材料/生产领料", 200802, "TFrmMadeLingLiao"},
    {"生产管理/生产材料/生产用料", 200803, "TFrmMadeJinLiao"},
    {"生产管理/生产材料/生产退料", 200804, "TFrmMadeTuiLiao"},
    {"生产管理/生产过程", 202900},
    {"生产管理/生产过程/工序进度", 200900, "TFrmMadeGXRate"},
    {"生产管理/生产过程/派工工时", 201000, "ShowWorkDispatch", "-1|0|1"},
    {"生产管理/生产过程/安全巡检", 201100, "TFrmMadeSafe"},
    {"生产管理/生产过程/质量检验", 201200, "TFrmMadeMass"},
    {"生产管理/完工及成本", 201300, "ShowCompletionCost", "-1"},
    {"生产管理/生产入库", 202800},
    {"生产管理/生产入库/半成品入库", 202000, "ShowProductionReceipt", "-1|半成品"},
    {"生产管理/生产入库/半成品转成品", 202100, "ShowSemiToFinished", "-1"},
    {"生产管理/生产入库/成品入库", 202200, "ShowProductionReceipt", "-1|成品"},
    {"生产管理/出入库查询", 202300, "TFrmMadeInoutChaXun"},
    {"生产管理/生产查询", 201400, "TFrmMadeTaskCx"},
    {"生产管理/生产报表", 202700},
    {"生产管理/生产报表/生产排行榜", 202500, "TFrmMadeOrderList"},
    {"生产管理/生产报表/生产日报", 202600, "TFrmMadeFenxi"},
    {"生产管理/生产报表/生产周报", 202705, "TFrmMadeWeeks"},
    {"生产管理/生产报表/生产月报", 202706, "TFrmMadeMonths"},
    {"生产管理/生产报表/效率分析", 202704, "TFrmMadeWorkpiece"},
    {"生产管理/生产报表/工时统计", 202702, "TFrmMadeManGsSum"},
    {"生产管理/生产报表/成本分析", 202701, "TFrmMadeCBMoneys"},
    {"生产管理/生产报表/材料统计", 202703, "TFrmMadeStuffSum"},
    {"生产管理/生产设置", 0},
    {"生产管理/生产设置/工序设置", 0, "TFrmMadeTypeSet"},
    {"生产管理/生产设置/安全巡检项目", 0, "TFrmMadeSafeClass"},
    {"生产管理/生产设置/质量检验项目", 0, "TFrmMadeMassClass"},

    {"销售管理", 700000},
    {"销售管理/销售订单", 701900},
    {"销售管理/销售订单/销售订单", 700100, "TFrmSellOrder"},
    {"销售管理/销售订单/订单审核", 700200, "TFrmSellOrderCheck"},
    {"销售管理/销售订单/订单查询", 700300, "TFrmSellOrderChaXun"},
    {"销售管理/销售单", 700400, "TFrmSellOut"},
    {"销售管理/分批单", 700700, "TFrmSellFenPi"},
    {"销售管理/退货单", 700500, "TFrmSellTuiDan"},
    {"销售管理/收款管理", 702000},
    {"销售管理/收款管理/收款单", 701100, "ShowSalesReceipt", "-1|12||0"},
    {"销售管理/收款管理/余款处理", 701200, "TFrmSellYukuan"},
    {"销售管理/收款管理/收款查询", 701300, "TFrmShouyinChaXun"},
    {"销售管理/出库审核", 700600, "TFrmSellCheck"},
    {"销售管理/销售回访", 701000, "TFrmSellResult"},
    {"销售管理/销售查询", 700900, "TFrmSellChaXun"},
    {"销售管理/销售报表", 701800},
    {"销售管理/销售报表/销售排行榜", 701500, "TFrmSellOrderList"},
    {"销售管理/销售报表/销售毛利", 701400, "TFrmSellMaoliList"},
    {"销售管理/销售报表/销售日报", 701600, "TFrmSellFenxi"},
    {"销售管理/销售报表/销售周报", 701805, "TFrmSellWeeks"},
    {"销售管理/销售报表/销售月报", 701806, "TFrmSellMonths"},
    {"销售管理/销售报表/任务分析", 701801, "TFrmSellRenwuFenxi"},
    {"销售管理/销售报表/提成统计", 701804, "TFrmSellmanSumList"},
    {"销售管理/销售报表/介绍统计", 701803, "TFrmIntroducerList"},
    {"销售管理/销售报表/回访统计", 701802, "TFrmHuifangSum"},
    {"销售管理/导入销售单", 701700, "ShowSalesImport"},
    {"销售管理/销售设置", 0},
    {"销售管理/销售设置/报价设置", 0, "TFrmSellTypeSet"},
    {"销售管理/销售设置/促销活动", 0, "TFrmSellTypeSet_CX"},
    {"销售管理/销售设置/提成设置", 0, "TFrmSellTypeSet_TC"},
    {"销售管理/销售设置/销售任务", 0, "TFrmSellTypeSet_RW"},

    {"库房管理", 800000},
    {"库房管理/其他入库单", 800100, "TFrmInStoreInfo"},
    {"库房管理/其他出库单", 800200, "TFrmOutStoreInfo"},
    {"库房管理/组装拆分单", 800300, "TFrmZuCaiStoreInfo"},
    {"库房管理/调拨单", 800400, "TFrmDiaoboStoreInfo"},
    {"库房管理/调价单", 801000, "TFrmStoreTiaojiaInfo"},
    {"库房管理/出入查询", 800500, "TFrmGoodsCodeInoutChaXun"},
    {"库房管理/库房查询", 800600, "TFrmStoreChaxun"},
    {"库房管理/库房统计", 801500},
    {"库房管理/库房统计/库存分布", 800700, "TFrmStoreFenbu"},
    {"库房管理/库房统计/库存报警", 801100, "TFrmStoreBaojing"},
    {"库房管理/库房统计/商品汇总", 801200, "TFrmStoreInOutSum"},
    {"库房管理/库房盘点", 800900, "TFrmStorePandian"},
    {"库房管理/库房设置", 801600},
    {"库房管理/库房设置/库房设置", 801300, "ShowStores", "2"},
    {"库房管理/库房设置/商品资料", 801400, "TFrmGoodsInfo"},
    {"库房管理/库房设置/库房期初", 800800, "TFrmStoreInit"},

    {"送货管理", 900000},
    {"送货管理/配送审批", 900100, "TFrmCarDeliveryCheck", nullptr, MenuGuard::DeliveryApproval},
    {"送货管理/送货处理", 901200},
    {"送货管理/送货处理/送货派工", 900200, "TFrmDeliverySong"},
    {"送货管理/送货处理/送达核算", 900300, "TFrmSongHesuan"},
    {"送货管理/送货处理/收货确认", 900400, "TFrmDeliveryQueRen"},
    {"送货管理/拉货处理", 901300},
    {"送货管理/拉货处理/拉货派工", 900500, "TFrmDeliveryLahuo"},
    {"送货管理/拉货处理/拉回核算", 900600, "TFrmLahuoHesuan"},
    {"送货管理/其他配送", 900900, "TFrmDeliveryOnther"},
    {"送货管理/配送取消", 900700, "TFrmDeliveryQuXiao"},
    {"送货管理/配送修改", 900800, "TFrmDeliveryUpdate"},
    {"送货管理/配送查询", 901000, "TFrmDeliverySearch"},
    {"送货管理/配送统计", 901100, "TFrmDeliverySum"},

    {"安装售后", 150000},
    {"安装售后/安装分派", 150100},
    {"安装售后/安装分派/安装审批", 150101, "TFrmFixDataCheck", nullptr, MenuGuard::InstallApproval},
    {"安装售后/安装分派/安装分派", 150103, "TFrmFixDataFenpai"},
    {"安装售后/安装分派/分派取消", 150104, "TFrmFixDataQuxiao"},
    {"安装售后/安装单", 150200, "OpenInstallOrder", "-1|||0"},
    {"安装售后/售后单", 150300, "OpenServiceOrder", "-1|||0"},
    {"安装售后/单据收款", 151600, "TFrmFixFuwuShoukSelf"},
    {"安装售后/分包管理", 150500},
    {"安装售后/分包管理/分包单", 150501, "ShowSubcontractOrder", "-1|"},
    {"安装售后/分包管理/分包付款", 150502, "TFrmFixFenbaoNoFukuan"},
    {"安装售后/材料管理", 150600},
    {"安装售后/材料管理/材料申请", 150601, "ShowMaterialRequest", "-1|"},
    {"安装售后/材料管理/材料申请查询", 150605, "TFrmFixRepWaitPJSum"},
    {"安装售后/材料管理/其他入库", 150606, "TFrmInStoreInfo"},
    {"安装售后/材料管理/材料出入库查询", 150607, "TFrmGoodsCodeClChaXun"},
    {"安装售后/质量验收", 150700, "ShowQualityInspection", "-1|"},
    {"安装售后/更多功能", 151900},
    {"安装售后/更多功能/回访处理", 150800, "TFrmFixRepInfoHFList"},
    {"安装售后/更多功能/批量开单", 151100, "ShowBatchServiceOrders"},
    {"安装售后/更多功能/批量派工", 151200, "TFrmFixFixPaigong"},
    {"安装售后/更多功能/导入数据", 151500, "ShowImportSetup", "FixRepInfo|安装售后导入|0"},
    {"安装售后/更多功能/售后代码表", 151400, "TFrm_Daima"},
    {"安装售后/信息查询", 152000},
    {"安装售后/信息查询/安装信息查询", 151700, "TFrmFixRepInfoChaXunAz"},
    {"安装售后/信息查询/安装售后查询", 150900, "TFrmFixRepInfoChaXun"},
    {"安装售后/信息查询/收付款查询", 151000, "TFrmShouFuChaXunFix"},
    {"安装售后/报表统计", 151300},
    {"安装售后/报表统计/服务排行榜", 151301, "TFrmFixOderSumList"},
    {"安装售后/报表统计/服务日报", 151302, "TFrmFixDaysRepSum"},
    {"安装售后/报表统计/服务周报", 151303, "TFrmFixWeeksRepSum"},
    {"安装售后/报表统计/服务月报", 151304, "TFrmFixMonthsRepSum"},
    {"安装售后/报表统计/毛利分析", 151305, "TFrmFixMaoliSumList"},
    {"安装售后/报表统计/提成统计", 151306, "TFrmFixmanSumList"},
    {"安装售后/报表统计/回访统计", 151307, "TFrmHuifangFixSum"},
    {"安装售后/报表统计/效率分析", 151308, "TFrmWorkXiaolvSum"},

    {"客户管理", 300000},
    {"客户管理/客户档案", 300100, "TFrmCustomList"},
    {"客户管理/充值提现", 300300, "ShowTopUp", "0|1"},
    {"客户管理/积分兑换", 300400, "ShowTopUp", "0|2"},
    {"客户管理/积分清理", 300500, "ShowPointsClearing"},
    {"客户管理/消费明细", 300800, "TFrmCustomListXiaofei"},
    {"客户管理/回访跟踪", 301100, "TFrmHuifangList"},
    {"客户管理/投诉处理", 200500, "TFrmKefuToushu"},
    {"客户管理/黑名单", 300600, "TFrmHeimingdan"},
    {"客户管理/客户设置", 301200},
    {"客户管理/客户设置/客户类型", 300200, "ShowCustomTypes", "0"},
    {"客户管理/客户设置/赠品管理", 301000, "ShowCustomTypes", "1"},
    {"客户管理/来电管理", 310100},
    {"客户管理/来电管理/来电记录", 310101, "TFrmFixComeTelCx"},
    {"客户管理/来电管理/录音列表", 310102, "TFrmRecordFileList"},
    {"客户管理/来电管理/来电统计", 310103, "TFrmFixComeTelSum"},
    {"客户管理/短信管理", 320000},
    {"客户管理/短信管理/短信促销", 320100, "ShowSmsPromotion"},
    {"客户管理/短信管理/短信记录", 320200, "TDuanxin"},
    {"客户管理/短信管理/短信统计", 320300, "TFrmMsginfoSum"},

    {"账务管理", 500000},
    {"账务管理/其他收款", 500100, "ShowOtherReceipt", "-1|100||0"},
    {"账务管理/其他付款", 500200, "ShowPayment", "-1|100||0"},
    {"账务管理/账务转移", 500500, "ShowAccountTransfer"},
    {"账务管理/明细对账", 500600, "TFrmShouFuChaXun"},
    {"账务管理/账务余额", 500700, "TFrmZhangwuYuE"},
    {"账务管理/账务统计", 501900, "TFrmShouFuSum"},
    {"账务管理/费用管理", 0},
    {"账务管理/费用管理/费用申请", 500900, "TFrmFyShenqing"},
    {"账务管理/费用管理/费用报销", 501000, "TFrmFyBaoxiao"},
    {"账务管理/费用管理/费用余额", 501100, "TFrmFyYuE"},
    {"账务管理/其他收支", 502000},
    {"账务管理/其他收支/其他收入", 500300, "TFrmShouRu"},
    {"账务管理/其他收支/其他费用", 500400, "TFrmFeiyong"},
    {"账务管理/往来账务", 501500},
    {"账务管理/往来账务/应付账款", 501501, "TFrmCaigouFukuan"},
    {"账务管理/往来账务/应收账款", 501502, "TFrmSellShoukuan"},
    {"账务管理/往来账务/应付期初", 501503, "TFrmGysInit"},
    {"账务管理/往来账务/应收期初", 501504, "TFrmKehuInit"},
    {"账务管理/往来账务/应付统计", 501505, "TFrmSumClientYF"},
    {"账务管理/往来账务/应收统计", 501506, "TFrmSumClientYShou"},
    {"账务管理/工资管理", 501700},
    {"账务管理/工资管理/计件录入", 501800, "TFrmGongziIn"},
    {"账务管理/工资管理/工资核算", 501200, "TFrmPersonCale"},
    {"账务管理/工资管理/工资明细", 501300, "TFrmPersonGsMingxi"},
    {"账务管理/工资管理/奖惩查询", 501400, "TFrmPersonjiangcun"},
    {"账务管理/发票管理", 501600, "TFrmFinInvoiceInOut"},
    {"账务管理/代金券", 500800, "TFrmCashCouponInfo"},
    {"账务管理/现金银行", 102080, "TFrmCanshuInit"},

    {"资产管理", 910000},
    {"资产管理/资产增加", 910100, "TFrmFixedList"},
    {"资产管理/资产减少", 910200, "TFrmFixedClear"},
    {"资产管理/资产变更", 910300, "ShowAssetChange", ""},
    {"资产管理/工作量录入", 910400, "TFrmFixedWorkValue"},
    {"资产管理/资产折旧", 910500, "TFrmFixedDepValue"},
    {"资产管理/设备日常", 0},
    {"资产管理/设备日常/事故记录", 910600, "TFrmFixedShigu"},
    {"资产管理/设备日常/维修保养", 910700, "TFrmFixedWeixiu"},
    {"资产管理/设备日常/能耗记录", 910800, "TFrmFixedNenghao"},
    {"资产管理/设备日常/设备巡检", 910900, "TFrmFixedXunjian"},
    {"资产管理/设备日常/设备租借", 911000, "TFrmFixedZujie"},
    {"资产管理/设备日常/巡检参数", 911300, "TFrmFixedCheckClass"},
    {"资产管理/资产查询", 911100, "TFrmFixedListSearch"},
    {"资产管理/资产分析", 911200, "TFrmFixedSum"},

    {"车辆管理", 400000},
    {"车辆管理/车辆档案", 400100, "TFrmCarList"},
    {"车辆管理/车辆清理", 400200, "TFrmCarCarClear"},
    {"车辆管理/内部用车", 400900, "TFrmSelfCarInfo"},
    {"车辆管理/车辆日常", 0},
    {"车辆管理/车辆日常/车辆年检", 400300, "TFrmCarYearCheck"},
    {"车辆管理/车辆日常/车辆保险", 400400, "TFrmCarBaoxian"},
    {"车辆管理/车辆日常/维修保养", 400500, "TFrmCarBaoYang"},
    {"车辆管理/车辆日常/加油记录", 400600, "TFrmAddYou"},
    {"车辆管理/车辆日常/事故记录", 400700, "TFrmCarShigu"},
    {"车辆管理/车辆日常/违章登记", 400800, "TFrmCarWeizhang"},
    {"车辆管理/车辆统计", 0},
    {"车辆管理/车辆统计/车辆分析", 401001, "TFrmCarSearch"},
    {"车辆管理/车辆统计/年检统计", 401003, "TFrmSumYearCheck"},
    {"车辆管理/车辆统计/保险统计", 401004, "TFrmSumBaoxian"},
    {"车辆管理/车辆统计/维保统计", 401005, "TFrmSumBaoYang"},
    {"车辆管理/车辆统计/加油统计", 401006, "TFrmAddYouSum"},
    {"车辆管理/车辆统计/事故统计", 401007, "TFrmSumShigu"},
    {"车辆管理/车辆统计/违章统计", 401008, "TFrmSumWeizhang"},
    {"车辆管理/车辆统计/内用统计", 401002, "TFrmSelfCarSum"},

    {"企业管理", 103000},
    {"企业管理/组织结构", 103160},
    {"企业管理/组织结构/企业信息", 103010, "TFrmsys"},
    {"企业管理/组织结构/部门设置", 103020, "ShowDepartments"},
    {"企业管理/组织结构/人员信息", 103030, "TFrmperson"},
    {"企业管理/组织结构/通讯录", 103040, "TFrmTelS"},
    {"企业管理/通告设置", 103050, "TFrmTonggao"},
    {"企业管理/工作计划", 103070, "TFrmWorkPanl"},
    {"企业管理/人事管理", 103170},
    {"企业管理/人事管理/加班请假", 103080, "TFrmWorkKaohe"},
    {"企业管理/人事管理/招聘面试", 103090, "TFrmWorkZhaoP"},
    {"企业管理/人事管理/培训管理", 103100, "TFrmWorkPeiXun"},
    {"企业管理/人事管理/考试管理", 103110, "TFrmWorkKaoshi"},
    {"企业管理/公文管理", 103120, "TFrmWorkGongw"},
    {"企业管理/会议管理", 103130, "TFrmWorkKaihui"},
    {"企业管理/资料管理", 103140, "TFrmWorkZlList"},
    {"企业管理/证件管理", 103150, "TFrmWorkPapersList"},

    {"决策报表", 930000},
    {"决策报表/每日总揽", 930100, "ShowDailyOverview"},
    {"决策报表/营业总表", 930200, "TFrmYingyeSum"},
    {"决策报表/利润总表", 930300, "TFrmLirunSumRep"},
    {"决策报表/采购报表", 602000},
    {"决策报表/采购报表/采购排行", 601100, "TFrmCaigouOrderList"},
    {"决策报表/采购报表/采购日报", 601500, "TFrmCaogouFenxi"},
    {"决策报表/采购报表/采购周报", 601600, "TFrmCaogouWeeks"},
    {"决策报表/采购报表/采购月报", 601700, "TFrmCaogouMonths"},
    {"决策报表/采购报表/缺货分析", 601200, "TFrmStoreQuehuo"},
    {"决策报表/生产报表", 202700},
    {"决策报表/生产报表/生产排行", 202500, "TFrmMadeOrderList"},
    {"决策报表/生产报表/生产日报", 202600, "TFrmMadeFenxi"},
    {"决策报表/生产报表/生产周报", 202705, "TFrmMadeWeeks"},
    {"决策报表/生产报表/生产月报", 202706, "TFrmMadeMonths"},
    {"决策报表/生产报表/效率分析", 202704, "TFrmMadeWorkpiece"},
    {"决策报表/生产报表/工时统计", 202702, "TFrmMadeManGsSum"},
    {"决策报表/生产报表/成本分析", 202701, "TFrmMadeCBMoneys"},
    {"决策报表/生产报表/材料统计", 202703, "TFrmMadeStuffSum"},
    {"决策报表/销售报表", 701800},
    {"决策报表/销售报表/销售排行", 701500, "TFrmSellOrderList"},
    {"决策报表/销售报表/销售日报", 701600, "TFrmSellFenxi"},
    {"决策报表/销售报表/销售周报", 701805, "TFrmSellWeeks"},
    {"决策报表/销售报表/销售月报", 701806, "TFrmSellMonths"},
    {"决策报表/销售报表/销售毛利", 701400, "TFrmSellMaoliList"},
    {"决策报表/销售报表/任务分析", 701801, "TFrmSellRenwuFenxi"},
    {"决策报表/销售报表/提成统计", 701804, "TFrmSellmanSumList"},
    {"决策报表/销售报表/回访统计", 701802, "TFrmHuifangSum"},
    {"决策报表/销售报表/介绍统计", 701803, "TFrmIntroducerList"},
    {"决策报表/安装售后", 151300},
    {"决策报表/安装售后/服务排行榜", 151301, "TFrmFixOderSumList"},
    {"决策报表/安装售后/服务日报", 151302, "TFrmFixDaysRepSum"},
    {"决策报表/安装售后/服务周报", 151303, "TFrmFixWeeksRepSum"},
    {"决策报表/安装售后/服务月报", 151304, "TFrmFixMonthsRepSum"},
    {"决策报表/安装售后/毛利分析", 151305, "TFrmFixMaoliSumList"},
    {"决策报表/安装售后/提成统计", 151306, "TFrmFixmanSumList"},
    {"决策报表/安装售后/回访统计", 151307, "TFrmHuifangFixSum"},
    {"决策报表/安装售后/效率分析", 151308, "TFrmWorkXiaolvSum"},
    {"决策报表/账务报表", 500000},
    {"决策报表/账务报表/账务余额表", 0, "TFrmZhangwuYuE"},
    {"决策报表/账务报表/账务统计表", 0, "TFrmShouFuSum"},
    {"决策报表/商品统计", 930400, "TFrmGoodsCodeSum"},
    {"决策报表/车辆统计", 930500, "TFrmCarInfoSum"},
    {"决策报表/资产统计", 930600, "TFrmFixedSum"},
    {"决策报表/客户统计", 930700, "TFrmCustomSum"},
    {"决策报表/往来统计", 930800, "TFrmClientIDSum"},
    {"决策报表/部门统计", 930900, "TFrmDepartIDSum"},
    {"决策报表/人员统计", 931000, "TFrmPersonSum"},

    {"提醒管理", 920000},
    {"提醒管理/生产提醒", 920100},
    {"提醒管理/生产提醒/生产到期", 920101, "TFrmMadeTaskChaoshi"},
    {"提醒管理/生产提醒/安全巡检", 920102, "TFrmMadeSafeXunjian"},
    {"提醒管理/待审核", 920200},
    {"提醒管理/待审核/采购计划单", 920201, "TFrmOrderInNoCheck"},
    {"提醒管理/待审核/生产计划单", 920202, "TFrmMadePlaneNoCheck"},
    {"提醒管理/待审核/销售订单", 920203, "TFrmSellOrderNoCheck"},
    {"提醒管理/待审核/采购入库单", 920204, "TFrmCaigouNoCheck"},
    {"提醒管理/待审核/销售出库单", 920205, "TFrmSellNoCheck"},
    {"提醒管理/待审核/其他入库单", 920206, "TFrmOntherInNoCheck"},
    {"提醒管理/待审核/其他出库单", 920207, "TFrmOntherOutNoCheck"},
    {"提醒管理/待审核/调拨单", 920208, "TFrmDiaoboNoCheck"},
    {"提醒管理/收付款", 920400},
    {"提醒管理/收付款/约定付款", 920401, "TFrmCaigouYuYue"},
    {"提醒管理/收付款/委托付款", 920402, "TFrmMadeEntrustYuyue"},
    {"提醒管理/收付款/约定收款", 920403, "TFrmSellYuYue"},
    {"提醒管理/收付款/需服务收款", 920404, "TFrmFixFuwuShoukuan"},
    {"提醒管理/收付款/需分包付款", 920405, "TFrmFixFenbaoNoFkTs"},
    {"提醒管理/配送提醒", 920300},
    {"提醒管理/配送提醒/预约配送", 920301, "TFrmCarDeliveryYuYue"},
    {"提醒管理/配送提醒/配送超时", 920302, "TFrmDeliveryChaoTime"},
    {"提醒管理/安装售后", 920800},
    {"提醒管理/安装售后/预约安装", 920801, "TFrmFixDataYuyue"},
    {"提醒管理/安装售后/未派工", 920802, "TFrmFixRepInfoNoPaigong"},
    {"提醒管理/安装售后/未完工", 920803, "TFrmFixRepInfoNoWangong"},
    {"提醒管理/安装售后/需二次服务", 920804, "TFrmFixRepInfoDuoci"},
    {"提醒管理/设备车辆", 920500},
    {"提醒管理/设备车辆/车辆保险到期", 920501, "TFrmBaoxianBrth"},
    {"提醒管理/设备车辆/车辆年检到期", 920502, "TFrmYearCheckBrth"},
    {"提醒管理/设备车辆/车辆需保养", 920503, "TFrmBaoyangBrth"},
    {"提醒管理/设备车辆/设备需保养", 920504, "TFrmFixedBaoYang"},
    {"提醒管理/设备车辆/设备需巡检", 920505, "TFrmFixedXunCheck"},
    {"提醒管理/生日提醒", 920600},
    {"提醒管理/生日提醒/客户生日", 920601, "TFrmCustomBrth"},
    {"提醒管理/生日提醒/员工生日", 920602, "TFrmPensonBrth"},
    {"提醒管理/回访提醒", 920700},
    {"提醒管理/回访提醒/销售未回访", 920701, "TFrmSellResultNo"},
    {"提醒管理/回访提醒/安装售后未回访", 0, "TFrmFixRepInfoHFListTs"},

    {"帮助中心", 0},
    {"帮助中心/快速入门", 0, "QuickStart"},
    {"帮助中心/关于我们", 0, "ShowAbout"},
    {"帮助中心/隐藏导航", 0, "HideNavigation"},
    {"帮助中心/初始化列", 0, "ResetAllGridLayouts"},
    {"帮助中心/计算器", 0, "Calculator"},
    {"帮助中心/记事本", 0, "Notepad"},
};
} // namespace

// Splits the row's single argument string at each bar into the positional list that the opener
// receives. Values stay text, so a number such as -1 arrives as the string "-1", and reading it as
// a number is left to the receiver. There is no escape for the bar, so an argument can't contain
// one.
QStringList MenuItemDef::arguments() const
{
    // A null pointer means the row was written without arguments, as for 采购管理/采购入库, and yields a
    // list of length zero. Leaving early also keeps this case apart from a row whose argument
    // string is present.
    if (!args)
        return {};
    // Empty parts are kept, which the positions depend on: "-1|11||0" for 采购管理/付款管理/付款单 gives four
    // entries, "-1", "11", an empty string and "0". Dropping the empty one would move "0" from the
    // fourth place to the third. In the same way "-1|" gives two entries, the second empty. The
    // UTF-8 decoding matters for rows such as "-1|半成品", whose second argument is Chinese text.
    return QString::fromUtf8(args).split(QLatin1Char('|'));
}

// Depth in the menu is not stored anywhere but read from the path, so moving a row under another
// menu needs only a new path.
bool MenuItemDef::isTopLevel() const
{
    // The slash is the level separator: 采购管理 has none and is top level, while 采购管理/采购入库 has one
    // and is not. A caption therefore can't contain a slash itself, since it would count as a
    // further level.
    return !pathText().contains(QLatin1Char('/'));
}

// Gives callers the whole table without copying it. The order is part of the contract: every
// menu's row stands before the rows beneath it, so a single forward pass meets 采购管理, then
// 采购管理/采购计划, then 采购管理/采购计划/采购计划单. New rows have to keep to this.
std::span<const MenuItemDef> MainMenuItems()
{
    // The span takes its length from the array, so an added row is included with no count to
    // maintain. It refers to static storage and doesn't expire.
    return Items;
}

// Looks a row up by its full path and returns a pointer into the table, which the caller must not
// delete. The path doubles as the identifier, so changing a caption in the table also changes the
// key, and each place that names the item by path has to change with it.
const MenuItemDef* FindMenuItem(const QString& path)
{
    // Scans from the top and stops at the first row whose path is exactly equal. A caption alone
    // doesn't match: 采购日报 finds nothing, while 采购管理/采购报表/采购日报 and 决策报表/采购报表/采购日报 find two separate
    // rows that share the code 601500 and the target TFrmCaogouFenxi.
    for (const MenuItemDef& item : Items)
        if (item.pathText() == path)
            return &item;
    // An unknown path is an ordinary result and not an error, so callers have to test the pointer
    // before using it.
    return nullptr;
}

// Tells whether there is anything behind the item to open. It looks at the target only and says
// nothing about rights, which MenuItemHeld answers separately.
bool MenuItemAvailable(const MenuItemDef& item)
{
    // A submenu counts as available without asking the registry, because it only holds other items
    // and RunMenuItem never opens it. The test comes first, so the target key is looked up just
    // for items that are meant to open something.
    return item.isSubmenu() || Openers::isRegistered(item.targetKey());
}

// Combines the right of the road with the right of the item itself. Both are needed because a
// button may carry a code that differs from its item's: holding the button's code alone doesn't
// open the form, and neither does holding the item's code alone when coming through that button.
bool MenuItemHeld(const MenuItemDef& item, int roadCode)
{
    // Only these two codes are looked at, not those of the menus above: for 采购管理/采购入库 the item's
    // part is 600400, and 600000 of 采购管理 plays no role. Rows with code 0, such as 基础设置/修改密码, go
    // through HasRight as well, so its answer for 0 decides about them. Rows sharing a code, like
    // the two for 601100, are granted or withheld together as far as the item's part goes.
    return HasRight(roadCode) && HasRight(item.code);
}

// Runs an item in a fixed order: submenus drop out, then the rights are checked, then the row's
// guard, and only then is the target opened. Each refusal returns false. For 送货管理/配送审批 this means
// the road's code and 900100 must be held and parameter 35 must not be 0 before
// TFrmCarDeliveryCheck is opened with an empty argument list.
bool RunMenuItem(const MenuItemDef& item, int roadCode)
{
    // A submenu has no form of its own, so this ends quietly with no message. It has to precede
    // the rights check, or choosing a submenu with a withheld code would bring up the refusal
    // text.
    if (item.isSubmenu())
        return false;
    // a road whose control was not switched off still never opens a form
    // whose right is withheld
    if (!MenuItemHeld(item, roadCode)) {
        // The message names the item's caption and not the road's, so a user who came through a
        // button with a different label sees the name of the menu item. The same text appears
        // whichever of the two codes is lacking.
        ShowMessage(QStringLiteral("您没有“%1”的权限！").arg(item.caption()), QStringLiteral("系统提示"),
                    MsgIcon::Information);
        // Stopping here also keeps the guards from running, so a user without the right is told
        // about the right and not about a system setting.
        return false;
    }
    // The guard covers steps that the system settings can turn off altogether, which is separate
    // from who may use them. There is no default branch: a new MenuGuard value without a case of
    // its own would pass straight through and the item would open unguarded.
    switch (item.guard) {
    case MenuGuard::None:
        break;
    case MenuGuard::DeliveryApproval:
        // With parameter 35 at 0 the approval step is not in use, and the user is told to go
        // straight to dispatching. Any other value lets the form open. The parameter is read at
        // each run, not kept here.
        if (GetSysParam(35) == 0) {
            ShowInfo(QStringLiteral("系统设置不需要配送审批，可以直接去派工.."));
            return false;
        }
        // Without this break the delivery item would also run into the installation test and
        // depend on parameter 48 in addition to 35.
        break;
    case MenuGuard::InstallApproval:
        // The same pattern for 安装售后/安装分派/安装审批, with parameter 48 as the switch: 0 refuses with a
        // message, anything else goes on to open the form.
        if (GetSysParam(48) == 0) {
            ShowMessage(QStringLiteral("系统设置不需要操作此流程！"), QStringLiteral("系统提示"),
                        MsgIcon::Information);
            // To the caller this looks the same as a withheld right or a submenu; only the message
            // shown to the user tells the cases apart.
            return false;
        }
        break;
    }
    // The target key selects what is opened and the arguments tell it how. That is how
    // 生产管理/生产入库/半成品入库 and 成品入库 share ShowProductionReceipt and differ only in their second
    // argument. The result of the opener is passed on unchanged, so success means whatever
    // Openers::open reports as success.
    return Openers::open(item.targetKey(), item.arguments());
}

// For callers that know an item only by its menu path, as the shell buttons do. The road's code is
// passed through untouched, so rights and guards apply just as in the other overload.
bool RunMenuItem(const QString& path, int roadCode)
{
    // The lookup result is null for a path that matches no row. The test in the return statement
    // then short-circuits before the pointer is dereferenced and gives false with no message, so a
    // mistyped path shows itself only as a control that does nothing.
    const MenuItemDef* item = FindMenuItem(path);
    return item && RunMenuItem(*item, roadCode);
}
