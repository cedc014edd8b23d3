-- Orders an older version's dispatch made that sql/0039 could not tell: a
-- dispatch with no department or installers stamp whose log row is gone, a
-- number dispatched in two kinds.  They are told by what only the dispatch
-- writes: its time to the second (localtimestamp; the order forms store
-- whole minutes, so an order saved through a form since is not told), and
-- the columns it copies from the document and its lines.  An installation
-- order not yet marked is marked as the dispatch's of the one document of
-- its number now dispatched (bit 128) whose columns it bears: 购买日期 the
-- document's date, 期限 its appointment, name, phone and address, 购买门店
-- its partner's name, department the dispatch's, 制单人 the dispatcher
-- where a stamp names him, and, where the order has line columns, a line's
-- goods (自编码, model as each version wrote it) and ceil(quantity).
-- '安装' and kind 0 tell nothing: the form stores them too.  An order that
-- bears the columns of two dispatched documents of its number stays
-- unmarked (the cancellation then names it); marks sql/0039 gave stay.
with matches as (
    select f.FixNum, a.InOutRecnum
      from FixRepInfo f
      join StoreGoodsInOut a on a.InOutNo = f.DanjuCode and a.YewuFlag & 128 = 128
     where f.FixType = 0 and f.FenpaiRecnum is null
       and f.FixDate <> date_trunc('minute', f.FixDate)
       and f.BuyDate is not distinct from a.InOutDate
       and f.QixianDate is not distinct from a.FixOrderDate
       and f.UserName is not distinct from a.UserName
       and f.MobilePhone is not distinct from a.UserTele
       and f.UserAddress is not distinct from a.UserAddress
       and f.BuyStore is not distinct from (select left(c.ClientName, 100) from ClientInfo c
                                             where c.ClientID = a.ClientID)
       and f.DepartID is not distinct from a.FenpDepID
       and (a.FenpDepDate is null or btrim(f.ZDMan) = btrim(a.FenpDepMan))
       and (a.FenpFixDate is null or btrim(f.ZDMan) = btrim(a.FenpFixMan))
       and (f.GoodCode is null and f.SPModel is null and f.SPnumber is null
            or exists (select 1 from StoreGoodsInOutDetail b left join GoodsInfoList g on g.GoodsCode = b.GoodsCode
                        where b.InOutRecnum = a.InOutRecnum
                          and f.GoodCode is not distinct from left(g.SelfCode, 40)
                          and f.SPnumber = ceil(abs(b.Amount))
                          and (f.SPModel is not distinct from g.Model
                               or f.SPModel = left(coalesce(nullif(btrim(g.Model), ''), g.GoodsName), 100))))
)
update FixRepInfo f set FenpaiRecnum = m.doc
  from (select FixNum, min(InOutRecnum) as doc from matches group by FixNum having count(*) = 1) m
 where m.FixNum = f.FixNum;
