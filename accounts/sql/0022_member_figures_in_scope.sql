-- Customer statistics: one row per customer with sales or member
-- transactions in the range, and with p_members = -1 one per non-member buyer
-- (no customer; by the document's name and phone).
--   p_datekind: the sales documents' date, 0 InOutDate, 1 PrintDate,
--     2 CheckDate, 3 EndHuifangDate (the follow-up); member transactions by
--     XFDate.  p_from <= date < p_to.
--   Sales: the kinds that sell goods, by their roles (StockKindRole; a
--     return counted against), split pieces left out, narrowed by the
--     document's department (p_depart), store partner (p_store) and the
--     operator's department scope (a document without a department counts
--     for a scoped operator only when its store is one his lists show).
--     SumDan counts the documents, SumAmount the lines' quantity, DJMoneys
--     and SYMoneys the documents' amount and SYmoneys, QkMoneys their
--     difference.
--   Stored value (CustomInfo_Xf.CzMoneys): BegMoneys the opening balance
--     (InitMoneys and every change before p_from), DKMoneys the balance
--     deductions of receipts (and their reversals) within the range, CZMoneys
--     every other change (top-ups, withdrawals, adjustments), EndMoneys
--     = Beg + CZ - DK, DanMoneys the balance now.  Points likewise: BegJifen,
--     CZJifen every change but the exchanges, DhNumber and DHJifen the
--     exchanges' number and points spent, EndJifen, DanJifen now.  These are
--     the member's account and show only where the operator's member lists
--     show him (his department one of the operator's, or none): another
--     store's member who bought at the operator's store keeps his sales
--     figures there and nothing of his account, and is not listed for his
--     account's movements at the operator's departments alone.
--   p_type, p_code, p_name, p_phone narrow the customers (code, name, phone
--     contain the text as typed, letter case ignored); a non-member row has
--     no type nor code, and is matched by name and phone only.  With a store
--     or department chosen a customer needs sales to be listed.
--   Rows by the p_sort-th figure descending (SumDan, SumAmount, DJMoneys,
--     SYMoneys, QkMoneys, BegMoneys, CZMoneys, DKMoneys, EndMoneys, DanMoneys,
--     BegJifen, CZJifen, DhNumber, DHJifen, EndJifen, DanJifen), mc their rank.
-- (Its earlier definitions, sql/0018, 0019 and 0021, are taken out of those
-- scripts: this one defines it whole.)
create or replace function P_RepSearch_CustomSum(p_datekind integer, p_from date, p_to date, p_depart integer,
                                                 p_store integer, p_type integer, p_code varchar, p_name varchar,
                                                 p_phone varchar, p_members integer, p_sort integer,
                                                 p_operator varchar)
returns table (mc integer, TypeName varchar, CustomCode varchar, UserName varchar, UserTele varchar,
               SumDan numeric, SumAmount numeric, DJMoneys numeric, SYMoneys numeric, QkMoneys numeric,
               BegMoneys numeric, CZMoneys numeric, DKMoneys numeric, EndMoneys numeric, DanMoneys numeric,
               BegJifen numeric, CZJifen numeric, DhNumber numeric, DHJifen numeric, EndJifen numeric,
               DanJifen numeric, MinInOutDate timestamp, MaxInOutDate timestamp)
language plpgsql stable
as $$
declare
    date_column text := (array['InOutDate', 'PrintDate', 'CheckDate', 'EndHuifangDate'])[p_datekind + 1];
    sort_column text := (array['SumDan', 'SumAmount', 'DJMoneys', 'SYMoneys', 'QkMoneys', 'BegMoneys', 'CZMoneys',
                               'DKMoneys', 'EndMoneys', 'DanMoneys', 'BegJifen', 'CZJifen', 'DhNumber', 'DHJifen',
                               'EndJifen', 'DanJifen'])[p_sort + 1];
    scoped integer[] := fn_ScopeDepartments(p_operator);
    stores integer[] := fn_ScopeStores(p_operator);
begin
    if date_column is null or sort_column is null then
        raise exception '客户统计的日期类型 % 或排序 % 不存在', p_datekind, p_sort;
    end if;
    -- the date column and the sort column come from the lists above only
    -- (folded as the unquoted names are)
    return query execute format($q$
    with docs as (
        select a.InOutRecnum, a.InOutType, a.InOutDate, a.CustomID,
               case when a.CustomID is null then coalesce(trim(a.UserName), '') end as uname,
               case when a.CustomID is null then coalesce(trim(a.UserTele), '') end as utel,
               case when k.Roles & 4096 <> 0 then -1 else 1 end as sign, k.Roles & 4096 <> 0 as is_return,
               coalesce(a.DJMoneys, 0) as money, coalesce(a.SYmoneys, 0) as paid
          from StoreGoodsInOut a
          join StockKindRole k on k.InOutType = a.InOutType and k.Roles & 4 <> 0
         where a.InOutFlags & 64 = 0
           and a.%1$I >= $1 and a.%1$I < $2
           and ($3 = -1 or a.DepartID = $3) and ($4 = -1 or a.ClientID = $4)
           and ($5 is null or a.DepartID = any ($5)
                or a.DepartID is null and ($11 is null or a.StoreID = any ($11) or a.StoreID is null))
    ), qty as (
        select b.InOutRecnum, sum(b.Amount) as amount
          from StoreGoodsInOutDetail b where b.InOutRecnum in (select d.InOutRecnum from docs d)
         group by b.InOutRecnum
    ), sales as (
        select d.CustomID, d.uname, d.utel, count(*)::numeric as dan,
               sum(d.sign * coalesce(q.amount, 0)) as amount, sum(d.sign * d.money) as money,
               sum(d.sign * d.paid) as paid,
               min(d.InOutDate) filter (where not d.is_return) as first_sale,
               max(d.InOutDate) filter (where not d.is_return) as last_sale
          from docs d left join qty q on q.InOutRecnum = d.InOutRecnum
         group by d.CustomID, d.uname, d.utel
    ), members as (
        -- the members the operator's member lists show
        select c.CustomID from CustomInfo c
         where $5 is null or c.DepartID = any ($5) or c.DepartID is null
    ), ids as (
        select s.CustomID from sales s where s.CustomID is not null
        union
        select x.CustomID from CustomInfo_Xf x
         where x.XFDate >= $1 and x.XFDate < $2 and x.CustomID is not null and $3 = -1 and $4 = -1
           and ($5 is null or x.DepartID = any ($5) or x.DepartID is null)
           and x.CustomID in (select m.CustomID from members m)
    ), xf as (
        select x.CustomID,
               coalesce(sum(x.CzMoneys) filter (where x.XFDate < $1), 0) as beg_money,
               coalesce(sum(x.CzMoneys) filter (where x.XFDate >= $1
                        and coalesce(x.Notes, '') not in ('抵扣余额', '冲回抵扣余额')), 0) as cz_money,
               coalesce(-sum(x.CzMoneys) filter (where x.XFDate >= $1
                        and coalesce(x.Notes, '') in ('抵扣余额', '冲回抵扣余额')), 0) as dk_money,
               coalesce(sum(x.Jifen) filter (where x.XFDate < $1), 0) as beg_points,
               coalesce(sum(x.Jifen) filter (where x.XFDate >= $1 and x.XFtype <> 2), 0) as cz_points,
               coalesce(sum(x.DhNumber) filter (where x.XFDate >= $1 and x.XFtype = 2), 0) as dh_number,
               coalesce(-sum(x.Jifen) filter (where x.XFDate >= $1 and x.XFtype = 2), 0) as dh_points
          from CustomInfo_Xf x
         where x.CustomID in (select i.CustomID from ids i) and x.CustomID in (select m.CustomID from members m)
           and x.XFDate < $2
         group by x.CustomID
    ), listed as (
        select t.TypeName, c.CustomCode::varchar as code, c.CustomName as uname, c.CustomTel as utel,
               coalesce(s.dan, 0) as dan, coalesce(s.amount, 0) as amount, coalesce(s.money, 0) as money,
               coalesce(s.paid, 0) as paid,
               case when m.CustomID is not null then coalesce(c.InitMoneys, 0) else 0 end
                   + coalesce(x.beg_money, 0) as beg_money,
               coalesce(x.cz_money, 0) as cz_money, coalesce(x.dk_money, 0) as dk_money,
               case when m.CustomID is not null then coalesce(c.DanMoneys, 0) else 0 end as dan_money,
               case when m.CustomID is not null then coalesce(c.InitJifen, 0) else 0 end
                   + coalesce(x.beg_points, 0) as beg_points,
               coalesce(x.cz_points, 0) as cz_points, coalesce(x.dh_number, 0) as dh_number,
               coalesce(x.dh_points, 0) as dh_points,
               case when m.CustomID is not null then coalesce(c.DanJifen, 0) else 0 end as dan_points,
               s.first_sale, s.last_sale
          from ids i
          join CustomInfo c on c.CustomID = i.CustomID
          left join sales s on s.CustomID = c.CustomID
          left join xf x on x.CustomID = c.CustomID
          left join members m on m.CustomID = c.CustomID
          left join CustomInfo_Type t on t.CustomType = c.CustomType
         where ($6 = -1 or c.CustomType = $6)
           and ($7 = '' or strpos(lower(c.CustomCode::text), lower($7)) > 0)
           and ($8 = '' or strpos(lower(c.CustomName), lower($8)) > 0)
           and ($9 = '' or strpos(lower(coalesce(c.CustomTel, '')), lower($9)) > 0)
        union all
        select null, null, s.uname, s.utel, s.dan, s.amount, s.money, s.paid,
               0, 0, 0, 0, 0, 0, 0, 0, 0, s.first_sale, s.last_sale
          from sales s
         where s.CustomID is null and $10 = -1 and $6 = -1 and $7 = ''
           and ($8 = '' or strpos(lower(s.uname), lower($8)) > 0)
           and ($9 = '' or strpos(lower(s.utel), lower($9)) > 0)
    ), figures as (
        select r.TypeName, r.code as CustomCode, r.uname as UserName, r.utel as UserTele,
               r.dan as SumDan, r.amount as SumAmount, r.money as DJMoneys, r.paid as SYMoneys,
               r.money - r.paid as QkMoneys, r.beg_money as BegMoneys, r.cz_money as CZMoneys,
               r.dk_money as DKMoneys, r.beg_money + r.cz_money - r.dk_money as EndMoneys,
               r.dan_money as DanMoneys, r.beg_points as BegJifen, r.cz_points as CZJifen,
               r.dh_number as DhNumber, r.dh_points as DHJifen,
               r.beg_points + r.cz_points - r.dh_points as EndJifen, r.dan_points as DanJifen,
               r.first_sale as MinInOutDate, r.last_sale as MaxInOutDate
          from listed r
    )
    select (row_number() over w)::integer, f.TypeName::varchar, f.CustomCode::varchar, f.UserName::varchar,
           f.UserTele::varchar, f.SumDan,
           f.SumAmount, f.DJMoneys, f.SYMoneys, f.QkMoneys, f.BegMoneys, f.CZMoneys, f.DKMoneys, f.EndMoneys,
           f.DanMoneys, f.BegJifen, f.CZJifen, f.DhNumber, f.DHJifen, f.EndJifen, f.DanJifen,
           f.MinInOutDate, f.MaxInOutDate
      from figures f
    window w as (order by f.%2$I desc, f.CustomCode nulls last, f.UserName, f.UserTele)
     order by 1
    $q$, lower(date_column), lower(sort_column))
    using p_from, p_to, coalesce(p_depart, -1), coalesce(p_store, -1), scoped, coalesce(p_type, -1),
          coalesce(trim(p_code), ''), coalesce(trim(p_name), ''), coalesce(trim(p_phone), ''), p_members,
          stores;
end
$$;
