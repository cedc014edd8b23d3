-- A document without lines gets no installation order: there is nothing to
-- install, and an installer would be sent for a piece that does not exist.
-- Everything else as before (sql/0035_installation_by_role.sql).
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
                                InitGuzhang, DanjuCode)
        values (fn_NewFixCode(), localtimestamp, p_Operator, 0, v_nature, left(d.CustomerType, 50), d.UserName,
                d.UserTele, d.UserAddress, d.FenpDepID, left(l.Model, 100), ceil(l.Amount)::integer,
                left(l.SelfCode, 40), d.InOutDate, left(d.ShopName, 100), d.FixOrderDate, '安装', p_InOutNo);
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
