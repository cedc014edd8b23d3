-- The document whose installation dispatch made an order (its
-- InOutRecnum); null for an order made by hand, whatever 销售单号 it names.
-- The dispatch's staff and 派单 stamp, its cancellation and the dispatch
-- sheet find "the orders of a document" by this mark: a number typed into a
-- hand-made order never makes it one of them.
alter table FixRepInfo add column if not exists FenpaiRecnum integer;
create index if not exists FixRepInfo_dispatch on FixRepInfo (FenpaiRecnum) where FenpaiRecnum is not null;

-- Orders stored before the mark.  An order is taken as its dispatch's only
-- where the rows say so: an installation order naming a document that is
-- dispatched now (the one of that number), made by the dispatcher in the
-- minute of the dispatch, as the dispatch's department stamp, its
-- installers stamp or its log row tell (the dispatch wrote them with the
-- order in one transaction; an order saved through the form keeps its time
-- to the minute).  Any other order stays as made by hand: a cancellation
-- leaves it rather than delete it.
with dispatches as (
    select a.InOutRecnum, a.InOutNo, a.FenpDepDate as at, a.FenpDepMan as man
      from StoreGoodsInOut a where a.YewuFlag & 128 = 128 and a.FenpDepDate is not null
    union all
    select a.InOutRecnum, a.InOutNo, a.FenpFixDate, a.FenpFixMan
      from StoreGoodsInOut a where a.YewuFlag & 128 = 128 and a.FenpFixDate is not null
    union all
    select a.InOutRecnum, a.InOutNo, l.dt_date, l.c_userid
      from StoreGoodsInOut a
      join z_sys_log l on l.c_menu = '安装派工' and l.c_remarks = '安装派工单号：' || btrim(a.InOutNo)
     where a.YewuFlag & 128 = 128
),
made as (
    select f.FixNum, min(d.InOutRecnum) as doc
      from FixRepInfo f
      join dispatches d on d.InOutNo = f.DanjuCode
       and date_trunc('minute', d.at) = date_trunc('minute', f.FixDate)
       and btrim(d.man) = btrim(f.ZDMan)
     where f.FixType = 0 and f.FenpaiRecnum is null
     group by f.FixNum
)
update FixRepInfo f set FenpaiRecnum = m.doc
  from made m
 where m.FixNum = f.FixNum
   and (select count(*) from StoreGoodsInOut a where a.InOutNo = f.DanjuCode and a.YewuFlag & 128 = 128) = 1;

-- The dispatch marks the orders it makes; everything else as before
-- (sql/0037_installation_order_needs_lines.sql).
create or replace function P_FixRepInfoSave_Fenpai(p_InOutNo varchar, p_Terminal varchar, p_Operator varchar)
returns integer
language plpgsql
as $$
declare
    d record;
    l record;
    v_firstOnly boolean;
    v_nature integer;
    v_made integer := 0;
begin
    select a.InOutRecnum, a.YewuFlag, a.UserName, a.UserTele, a.UserAddress, a.InOutDate, a.FixOrderDate,
           a.FenpDepID, (select c.ClientName from ClientInfo c where c.ClientID = a.ClientID) as ShopName,
           (select t.TypeName from CustomInfo m join CustomInfo_Type t on t.CustomType = m.CustomType
             where m.CustomID = a.CustomID) as CustomerType
      into d
      from StoreGoodsInOut a
     where a.InOutNo = p_InOutNo and a.YewuFlag & 2 = 2 and a.InOutFlags & 16 = 0
       and exists (select 1 from StockKindRole k where k.InOutType = a.InOutType and k.Roles & 2048 <> 0)
     order by a.InOutRecnum
     limit 1
       for update;
    if not found then
        raise exception '单据%不存在或不需要安装', p_InOutNo;
    end if;
    if d.YewuFlag & 128 = 128 then
        raise exception '单据%已分派安装', p_InOutNo;
    end if;
    -- per line only while some line is goods; else the first line alone
    select coalesce((select ValueInt from Sysbase where SysID = 51), 1) <> 1
           or not exists (select 1 from StoreGoodsInOutDetail b left join GoodsInfoList g on g.GoodsCode = b.GoodsCode
                           where b.InOutRecnum = d.InOutRecnum and coalesce(g.SPType, 1) <> 0)
      into v_firstOnly;
    select min(ValueOrder) into v_nature from SBItemValue where ItemID = 35;
    for l in
        select coalesce(nullif(btrim(g.Model), ''), g.GoodsName) as Model, g.SelfCode, abs(b.Amount) as Amount,
               coalesce(g.SPType, 1) <> 0 as Installed
          from StoreGoodsInOutDetail b left join GoodsInfoList g on g.GoodsCode = b.GoodsCode
         where b.InOutRecnum = d.InOutRecnum
         order by b.MXRecNum
    loop
        continue when not v_firstOnly and not l.Installed;
        insert into FixRepInfo (FixCode, FixDate, ZDMan, FixType, ServiceType, UserType, UserName, MobilePhone,
                                UserAddress, DepartID, SPModel, SPnumber, GoodCode, BuyDate, BuyStore, QixianDate,
                                InitGuzhang, DanjuCode, FenpaiRecnum)
        values (fn_NewFixCode(), localtimestamp, p_Operator, 0, v_nature, left(d.CustomerType, 50), d.UserName,
                d.UserTele, d.UserAddress, d.FenpDepID, left(l.Model, 100), ceil(l.Amount)::integer,
                left(l.SelfCode, 40), d.InOutDate, left(d.ShopName, 100), d.FixOrderDate, '安装', p_InOutNo,
                d.InOutRecnum);
        v_made := v_made + 1;
        exit when v_firstOnly;
    end loop;
    if v_made = 0 then
        raise exception '单据%没有商品明细，不能分派安装', p_InOutNo;
    end if;
    update StoreGoodsInOut set YewuFlag = YewuFlag | 128 where InOutRecnum = d.InOutRecnum;
    return v_made;
end
$$;
