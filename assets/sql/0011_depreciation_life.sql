-- Depreciation that ends exactly at the end of the asset's life.
--
-- DepMonth: the months a booking added to YiMonth, 1 for a month of the
-- life and 0 for a month outside it (before the purchase month, or after
-- the life), so a reversal takes back what the booking added; NULL until
-- booked.
alter table Fixed_DepValue add column if not exists DepMonth smallint check (DepMonth in (0, 1));

-- One asset's booking of one month: the amount (numeric, four places), the
-- months it counts and the workload it uses (NULL for the time-based
-- methods).
-- * A month already booked gives what was booked.
-- * No method, a disposed asset, a month before the purchase month, or a
--   life already complete (time-based methods: YiMonth >= SumMonth;
--   工作量法: YiWorkValue >= WorkValue) give 0 and count no month.
-- * residual = amount x residual rate / 100 when the rate is given, else the
--   residual value, else 0; base = amount - residual.
-- * A month is figured where it lies in the life: the months and the
--   amounts booked after it (a month given back and booked again) are taken
--   off the asset's totals first, so it books its own amount again.
-- * 年限平均法: base / months.
-- * 工作量法: base / total workload x the month's workload.
-- * 双倍余额递减法: net value x 2 / months, the last 24 months the
--   remainder (net value - residual) shared over the months left.
-- * 年数总和法: the digits are the remaining lives at the start of each year
--   of the life, the last one the part of a year left (30 months: 2.5, 1.5,
--   0.5 years, sum 4.5); a year's share base x digit / sum is spread over
--   its months (12, or those of the part year).  Whole years give the usual
--   n (n + 1) / 2.
-- * The month that completes the life (the last month; for 工作量法 the
--   month whose workload reaches the total) takes what is left, so the life
--   ends at exactly base.
-- * Never negative and never more than net value - residual.
create or replace function fn_DepMonth(p_fixid integer, p_year integer, p_month integer,
                                       out amount numeric, out months smallint, out work numeric)
language plpgsql stable as $$
declare
    a FixedListInfo%rowtype;
    residual numeric;
    base numeric;
    net numeric;
    later_months integer;
    later_money numeric;
    done integer;
    life integer;
    net_before numeric;
    year_no integer;
    years integer;
    m numeric;
begin
    select d.DepValue, coalesce(d.DepMonth, 1), d.WorkValue into amount, months, work from Fixed_DepValue d
     where d.FixID = p_fixid and d.LYear = p_year and d.LMonth = p_month and d.DepValue is not null;
    if found then
        return;
    end if;
    amount := 0;
    months := 0;
    work := null;
    select * into a from FixedListInfo f where f.FixID = p_fixid;
    if not found or coalesce(btrim(a.ZheOldType), '') = '' or coalesce(a.FixFlag, 0) & 1 = 1 then
        return;
    end if;
    if a.ZheOldType = '工作量法' then
        work := 0;
    end if;
    if a.BuyDate is not null and make_date(p_year, p_month, 1) < date_trunc('month', a.BuyDate)::date then
        return;
    end if;
    residual := case when a.CanzhiLV is not null then coalesce(a.SumMoneys, 0) * a.CanzhiLV / 100
                     else coalesce(a.CanzhiMoney, 0) end;
    base := coalesce(a.SumMoneys, 0) - residual;
    net := coalesce(a.SyuMoneys, coalesce(a.SumMoneys, 0) - coalesce(a.YiZheMoneys, 0));
    if a.ZheOldType = '工作量法' then
        if coalesce(a.WorkValue, 0) <= 0 or coalesce(a.YiWorkValue, 0) >= a.WorkValue then
            return;
        end if;
        select greatest(coalesce(w.WorkValues, 0), 0) into work from Fixed_WorkValue w
         where w.FixID = p_fixid and w.LYear = p_year and w.LMonth = p_month;
        work := coalesce(work, 0);
        m := case when coalesce(a.YiWorkValue, 0) + work >= a.WorkValue then net - residual
                  else base / a.WorkValue * work end;
    elsif a.ZheOldType in ('年限平均法', '双倍余额递减法', '年数总和法') then
        life := coalesce(a.SumMonth, 0);
        if life <= 0 or coalesce(a.YiMonth, 0) >= life then
            return;
        end if;
        select coalesce(sum(coalesce(d.DepMonth, 1)), 0), coalesce(sum(d.DepValue), 0)
          into later_months, later_money from Fixed_DepValue d
         where d.FixID = p_fixid and (d.LYear, d.LMonth) > (p_year, p_month) and d.DepValue is not null;
        done := greatest(0, coalesce(a.YiMonth, 0) - later_months);
        net_before := net + later_money;
        if coalesce(a.YiMonth, 0) + 1 >= life then
            m := net - residual;
        elsif a.ZheOldType = '年限平均法' then
            m := base / life;
        elsif a.ZheOldType = '双倍余额递减法' then
            m := case when life - done <= 24 then (net_before - residual) / (life - done)
                      else net_before * 2 / life end;
        else
            year_no := done / 12;
            years := (life + 11) / 12;
            -- digit / sum in months: (life - 12 year_no) / (years life - 6 years (years - 1))
            m := base * (life - 12 * year_no) / (years * life - 6 * years * (years - 1))
                 / least(12, life - 12 * year_no);
        end if;
    else
        return;
    end if;
    months := 1;
    amount := greatest(0, least(round(m, 4), round(net - residual, 4)));
end
$$;

create or replace function fn_GetDepMoney(p_fixid integer, p_year integer, p_month integer)
returns numeric(18,4) language sql stable as $$
    select amount from fn_DepMonth(p_fixid, p_year, p_month)
$$;

-- The bookings made before: each counted a month.  Those that counted a
-- month outside the life count none now, and their assets give the month
-- back: the zero months before the purchase month, then (time-based
-- methods) the latest zero months by which YiMonth still passes the life.
update Fixed_DepValue d set DepMonth = 0
  from FixedListInfo a
 where a.FixID = d.FixID and d.DepValue = 0 and d.DepMonth is null
   and make_date(d.LYear, d.LMonth, 1) < date_trunc('month', a.BuyDate)::date;

with excess as (
    select a.FixID, coalesce(a.YiMonth, 0) - a.SumMonth
                    - (select count(*) from Fixed_DepValue x where x.FixID = a.FixID and x.DepMonth = 0) as n
      from FixedListInfo a
     where a.ZheOldType in ('年限平均法', '双倍余额递减法', '年数总和法') and a.SumMonth > 0),
latest as (
    select d.FixID, d.LYear, d.LMonth, e.n,
           row_number() over (partition by d.FixID order by d.LYear desc, d.LMonth desc) as r
      from Fixed_DepValue d join excess e on e.FixID = d.FixID
     where e.n > 0 and d.DepValue = 0 and d.DepMonth is null)
update Fixed_DepValue d set DepMonth = 0
  from latest l
 where d.FixID = l.FixID and d.LYear = l.LYear and d.LMonth = l.LMonth and l.r <= l.n;

update FixedListInfo a set YiMonth = greatest(0, coalesce(a.YiMonth, 0) - z.n)
  from (select FixID, count(*) as n from Fixed_DepValue where DepMonth = 0 group by FixID) z
 where z.FixID = a.FixID;

update Fixed_DepValue set DepMonth = 1 where DepValue is not null and DepMonth is null;
