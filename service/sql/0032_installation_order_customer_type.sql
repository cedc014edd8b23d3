-- The installation orders of a dispatched sales document also take the
-- customer's type: the name of the member's type (CustomInfo_Type) when the
-- document names a member, else none.  Everything else as before.
create or replace function P_FixRepInfoSave_Fenpai(p_InOutNo varchar, p_Terminal varchar, p_Operator varchar)
returns integer
language plpgsql
as $$
declare
    d record;
    l record;
    v_mode integer;
    v_nature integer;
    v_made integer := 0;
begin
    select a.InOutRecnum, a.YewuFlag, a.UserName, a.UserTele, a.UserAddress, a.InOutDate, a.FixOrderDate,
           a.FenpDepID, (select c.ClientName from ClientInfo c where c.ClientID = a.ClientID) as ShopName,
           (select t.TypeName from CustomInfo m join CustomInfo_Type t on t.CustomType = m.CustomType
             where m.CustomID = a.CustomID) as CustomerType
      into d
      from StoreGoodsInOut a
     where a.InOutNo = p_InOutNo and a.InOutType in (16, 17) and a.YewuFlag & 2 = 2 and a.InOutFlags & 16 = 0
     order by a.InOutRecnum
     limit 1
       for update;
    if not found then
        raise exception '单据%不存在或不需要安装', p_InOutNo;
    end if;
    if d.YewuFlag & 128 = 128 then
        raise exception '单据%已分派安装', p_InOutNo;
    end if;
    select ValueInt into v_mode from Sysbase where SysID = 51;
    select min(ValueOrder) into v_nature from SBItemValue where ItemID = 35;
    for l in
        select g.Model, g.SelfCode, abs(b.Amount) as Amount
          from StoreGoodsInOutDetail b left join GoodsInfoList g on g.GoodsCode = b.GoodsCode
         where b.InOutRecnum = d.InOutRecnum
         order by b.MXRecNum
    loop
        insert into FixRepInfo (FixCode, FixDate, ZDMan, FixType, ServiceType, UserType, UserName, MobilePhone,
                                UserAddress, DepartID, SPModel, SPnumber, GoodCode, BuyDate, BuyStore, QixianDate,
                                InitGuzhang, DanjuCode)
        values (fn_NewFixCode(), localtimestamp, p_Operator, 0, v_nature, left(d.CustomerType, 50), d.UserName,
                d.UserTele, d.UserAddress, d.FenpDepID, l.Model, ceil(l.Amount)::integer, left(l.SelfCode, 40),
                d.InOutDate, left(d.ShopName, 100), d.FixOrderDate, '安装', p_InOutNo);
        v_made := v_made + 1;
        exit when coalesce(v_mode, 0) <> 1;
    end loop;
    if v_made = 0 then
        -- a document without lines still gets its order
        insert into FixRepInfo (FixCode, FixDate, ZDMan, FixType, ServiceType, UserType, UserName, MobilePhone,
                                UserAddress, DepartID, BuyDate, BuyStore, QixianDate, InitGuzhang, DanjuCode)
        values (fn_NewFixCode(), localtimestamp, p_Operator, 0, v_nature, left(d.CustomerType, 50), d.UserName,
                d.UserTele, d.UserAddress, d.FenpDepID, d.InOutDate, left(d.ShopName, 100), d.FixOrderDate, '安装',
                p_InOutNo);
        v_made := 1;
    end if;
    update StoreGoodsInOut set YewuFlag = YewuFlag | 128 where InOutRecnum = d.InOutRecnum;
    return v_made;
end
$$;
