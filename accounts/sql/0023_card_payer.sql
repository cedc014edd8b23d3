-- The member whose stored value a receipt's balance part (HYMoney) took,
-- by his key: the give-back of a deleted document returns it to him,
-- whatever his code is by then and whether he is disabled.  A reversal copy
-- names the member of its original.
alter table FinSyInfo add column if not exists HYCustomID integer references CustomInfo (CustomID);
create index if not exists finsyinfo_card_payer on FinSyInfo (HYCustomID) where HYCustomID is not null;

-- Receipts written before name the member by his code alone.  The booking
-- of a balance part writes the member's own transaction row in the
-- receipt's transaction: a 抵扣余额 row of the member taking the amount at
-- the transaction's time, which is also the receipt's InputDate.  Where
-- exactly one member's rows tell so, the receipt names him; where they tell
-- nothing or more than one member, the code stays the only reading.
update FinSyInfo f
   set HYCustomID = m.CustomID
  from (select r.SyRecnum, min(x.CustomID) as CustomID
          from FinSyInfo r
          join CustomInfo_Xf x on x.XFtype = 1 and x.Notes = '抵扣余额' and x.CzMoneys = -r.HYMoney
                              and x.XFDate = r.InputDate
         where coalesce(r.HYMoney, 0) <> 0 and r.HYCustomID is null
           and coalesce(r.DanJucode, '') not like '%HC'
         group by r.SyRecnum
        having count(distinct x.CustomID) = 1) m
 where f.SyRecnum = m.SyRecnum;

-- a reversal copy names the member of the row it reverses (its number
-- without "HC", of the same kind and source)
update FinSyInfo c
   set HYCustomID = o.HYCustomID
  from FinSyInfo o
 where c.DanJucode = o.DanJucode || 'HC' and c.SyType is not distinct from o.SyType
   and c.FixNum is not distinct from o.FixNum and c.HYCustomID is null and o.HYCustomID is not null
   and coalesce(c.HYMoney, 0) <> 0;
