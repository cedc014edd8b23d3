-- One asset's depreciation of one month (numeric, four places):
-- * a month already booked gives its booked amount, so a reversal gives
--   back exactly what was booked;
-- * no method, a disposed asset, a month before the purchase month, or (the
--   time-based methods) every month of the life depreciated: 0;
-- * residual = amount x residual rate / 100 when the rate is given, else the
--   residual value, else 0; base = amount - residual;
-- * 年限平均法: base / months, in full precision;
-- * 工作量法: base / total workload x the month's workload (none: 0);
-- * 双倍余额递减法: net value x 2 / months, the last 24 months the
--   remainder (net value - residual) shared over the months left;
-- * 年数总和法: base x remaining years / sum of the years' digits / 12;
-- * never negative and never more than net value - residual.
create or replace function fn_GetDepMoney(p_fixid integer, p_year integer, p_month integer)
returns numeric(18,4) language plpgsql stable as $$
declare
    a FixedListInfo%rowtype;
    booked numeric;
    work numeric;
    residual numeric;
    base numeric;
    net numeric;
    months_left integer;
    years integer;
    m numeric;
begin
    select d.DepValue into booked from Fixed_DepValue d
     where d.FixID = p_fixid and d.LYear = p_year and d.LMonth = p_month and d.DepValue is not null;
    if found then
        return booked;
    end if;
    select * into a from FixedListInfo f where f.FixID = p_fixid;
    if not found or coalesce(btrim(a.ZheOldType), '') = '' or coalesce(a.FixFlag, 0) & 1 = 1 then
        return 0;
    end if;
    if a.BuyDate is not null and make_date(p_year, p_month, 1) < date_trunc('month', a.BuyDate)::date then
        return 0;
    end if;
    residual := case when a.CanzhiLV is not null then coalesce(a.SumMoneys, 0) * a.CanzhiLV / 100
                     else coalesce(a.CanzhiMoney, 0) end;
    base := coalesce(a.SumMoneys, 0) - residual;
    net := coalesce(a.SyuMoneys, coalesce(a.SumMoneys, 0) - coalesce(a.YiZheMoneys, 0));
    if a.ZheOldType = '工作量法' then
        if coalesce(a.WorkValue, 0) <= 0 then
            return 0;
        end if;
        select w.WorkValues into work from Fixed_WorkValue w
         where w.FixID = p_fixid and w.LYear = p_year and w.LMonth = p_month;
        m := base / a.WorkValue * coalesce(work, 0);
    else
        if coalesce(a.SumMonth, 0) <= 0 or coalesce(a.YiMonth, 0) >= a.SumMonth then
            return 0;
        end if;
        months_left := a.SumMonth - coalesce(a.YiMonth, 0);
        if a.ZheOldType = '年限平均法' then
            m := base / a.SumMonth;
        elsif a.ZheOldType = '双倍余额递减法' then
            m := case when months_left <= 24 then (net - residual) / months_left else net * 2 / a.SumMonth end;
        elsif a.ZheOldType = '年数总和法' then
            years := (a.SumMonth + 11) / 12;
            m := base * (years - coalesce(a.YiMonth, 0) / 12) / (years * (years + 1) / 2.0) / 12;
        else
            return 0;
        end if;
    end if;
    return greatest(0, least(round(m, 4), round(net - residual, 4)));
end
$$;
