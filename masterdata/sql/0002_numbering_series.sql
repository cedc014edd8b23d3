-- Numbering series and the function that builds a series' next code.

create table if not exists SetXuhaoNo (
    XuNo integer primary key,
    XuName varchar(18),
    Flag smallint not null default 0,
    CurrNo integer not null default 1,
    MinNo integer not null default 1,
    MaxNo integer not null default 99999999,
    Qianzui varchar(10) not null default ''
);

insert into SetXuhaoNo (XuNo, XuName, Flag, CurrNo, MinNo, MaxNo, Qianzui) values
    (1, '采购计划单', 0, 1, 1, 99999999, 'CJ'),
    (2, '采购入库单', 0, 1, 1, 99999999, 'CR'),
    (3, '采购退货单', 0, 1, 1, 99999999, 'CT'),
    (4, '生产计划单', 0, 1, 1, 99999999, 'SJ'),
    (5, '生产单', 0, 1, 1, 99999999, 'SC'),
    (6, '销售订单', 0, 1, 1, 99999999, 'XD'),
    (7, '销售出库单', 0, 1, 1, 99999999, 'XS'),
    (8, '销售退货单', 0, 1, 1, 99999999, 'XT'),
    (9, '其他入库单', 0, 1, 1, 99999999, 'QR'),
    (10, '其他出库单', 0, 1, 1, 99999999, 'QC'),
    (11, '调拨单', 0, 1, 1, 99999999, 'DB'),
    (13, '组装拆分单', 0, 1, 1, 99999999, 'ZZ'),
    (14, '库存调价单', 0, 1, 1, 99999999, 'TJ'),
    (15, '送货单', 0, 1, 1, 99999999, 'SH'),
    (16, '自提单', 0, 1, 1, 99999999, 'ZT'),
    (17, '车辆内部使用', 0, 1, 1, 99999999, 'CN'),
    (18, '车辆年检', 0, 1, 1, 99999999, 'CY'),
    (19, '车辆保险', 0, 1, 1, 99999999, 'CX'),
    (20, '车辆保养', 0, 1, 1, 99999999, 'CW'),
    (21, '车辆加油', 0, 1, 1, 99999999, 'CO'),
    (22, '车辆违章', 0, 1, 1, 99999999, 'CZ'),
    (23, '车辆事故', 0, 1, 1, 99999999, 'CS'),
    (24, '其他收入单', 0, 1, 1, 99999999, 'SR'),
    (25, '其他支出单', 0, 1, 1, 99999999, 'ZC'),
    (26, '收款单', 0, 1, 1, 99999999, 'SK'),
    (27, '付款单', 0, 1, 1, 99999999, 'FK'),
    (28, '投诉单', 0, 1, 1, 99999999, 'TS'),
    (29, '会员充值单', 0, 1, 1, 99999999, 'HC'),
    (30, '积分兑换单', 0, 1, 1, 99999999, 'JF'),
    (31, '费用申请单', 0, 1, 1, 99999999, 'FS'),
    (32, '报销单', 0, 1, 1, 99999999, 'BX'),
    (33, '工作计划', 0, 1, 1, 99999999, 'GJ'),
    (34, '加班请假单', 0, 1, 1, 99999999, 'JB'),
    (35, '账户转账单', 0, 1, 1, 99999999, 'ZH'),
    (36, '设备事故', 0, 1, 1, 99999999, 'SG'),
    (37, '设备维修', 0, 1, 1, 99999999, 'WX'),
    (38, '设备能耗', 0, 1, 1, 99999999, 'NH'),
    (39, '设备点检', 0, 1, 1, 99999999, 'DJ'),
    (40, '设备借用', 0, 1, 1, 99999999, 'JY'),
    (41, '采购调价单', 0, 1, 1, 99999999, 'CP'),
    (42, '其他配送单', 0, 1, 1, 99999999, 'QP'),
    (43, '设计单', 0, 1, 1, 99999999, 'SD'),
    (44, '报价单', 0, 1, 1, 99999999, 'BJ'),
    (45, '生产材料入库单', 0, 1, 1, 99999999, 'LR'),
    (46, '生产材料单', 0, 1, 1, 99999999, 'LC'),
    (47, '生产检验单', 0, 1, 1, 99999999, 'ZL'),
    (49, '外协单', 0, 1, 1, 99999999, 'WA'),
    (52, '招聘登记', 0, 1, 1, 99999999, 'ZP'),
    (53, '培训登记', 0, 1, 1, 99999999, 'PX'),
    (54, '考试登记', 0, 1, 1, 99999999, 'KS'),
    (55, '公文登记', 0, 1, 1, 99999999, 'GW'),
    (56, '会议登记', 0, 1, 1, 99999999, 'HY'),
    (57, '档案登记', 0, 1, 1, 99999999, 'DA'),
    (58, '档案借阅', 0, 1, 1, 99999999, 'DY'),
    (59, '证件登记', 0, 1, 1, 99999999, 'ZJ'),
    (60, '证件借用', 0, 1, 1, 99999999, 'ZY')
on conflict (XuNo) do nothing;

-- The next code of a series: the prefix and the current running number in
-- eight digits.  The series row stays locked until the caller's transaction
-- ends, so a second workstation waits and then sees the advanced counter;
-- a rolled-back save leaves the counter where it was.  An unknown series
-- gives null.  The client reads the running number of a code without "-"
-- from its last eight characters, so a series stops at 99999999 even when
-- its MaxNo allows more (a longer number would be read short and repeat).
create or replace function fn_GetDanCode(p_date timestamp, p_xuno integer)
returns varchar
language plpgsql
as $$
declare
    s record;
    n integer;
    top integer;
begin
    select Qianzui, CurrNo, MinNo, MaxNo into s
      from SetXuhaoNo where XuNo = p_xuno for update;
    if not found then
        return null;
    end if;
    n := greatest(coalesce(s.CurrNo, 1), coalesce(s.MinNo, 1));
    top := least(coalesce(s.MaxNo, 99999999), 99999999);
    if n > top then
        raise exception '序号 % 已超过最大值 %', p_xuno, top;
    end if;
    return coalesce(trim(s.Qianzui), '') || lpad(n::text, 8, '0');
end;
$$;
