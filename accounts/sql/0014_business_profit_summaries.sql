-- The business and profit summaries (营业总表, 利润总表): every area's
-- figures (fn_Figures_All) grouped once by day, month, year or department
-- and laid out in the summaries' columns.  Their second date is inclusive:
-- the forms pass the last day shown itself, not the day after.

-- A figure of a group's figures, 0 when the group has none.
create or replace function fn_SummaryFigure(p_figures jsonb, p_name text)
returns numeric
language sql immutable
as $$ select coalesce((p_figures ->> p_name)::numeric, 0) $$;

-- One row per group having any figure of the summaries from p_from to
-- p_to (inclusive): its key, its label ("2024-03-05", "2024-03", "2024" or
-- the department's name) and its figures by name.  The department grouping
-- lists the departments of the operator's scope (DataGuanxia kind 0; none:
-- every department).
create or replace function fn_SummaryGroups(p_from date, p_to date, p_grouping varchar, p_depart integer,
                                            p_operator varchar)
returns table (GroupKey integer, Label varchar, F jsonb)
language plpgsql stable
as $$
declare
    scoped integer[];
begin
    if p_from is null or p_to is null then
        raise exception '请选择日期范围';
    end if;
    if p_grouping = 'department' then
        select array_agg(g.DepartID) into scoped
          from DataGuanxia g where g.C_code = p_operator::citext and g.Typeflag = 0 and g.DepartID is not null;
    end if;
    return query
    select x.GroupKey,
           (case p_grouping
                when 'day' then to_char(to_date(x.GroupKey::text, 'YYYYMMDD'), 'YYYY-MM-DD')
                when 'month' then to_char(to_date(x.GroupKey::text, 'YYYYMM'), 'YYYY-MM')
                when 'year' then x.GroupKey::text
                else min(d.DepartName)::text
            end)::varchar,
           jsonb_object_agg(x.Figure, x.Value)
      from fn_Figures_All(0, p_from, p_to + 1, p_grouping, p_depart) x
      left join Department d on p_grouping = 'department' and d.DepartID = x.GroupKey
     -- a running total and the partners' ledger belong to no summary
     where x.Figure <> 'HuiyuanSum' and x.Figure not like 'Ledger%'
       and (scoped is null or x.GroupKey = any (scoped))
     group by x.GroupKey
    having bool_or(x.Value <> 0);
end
$$;

create type BusinessSummaryRow as (
    DangqianDate varchar,
    CaigouSum numeric,
    CaigouAmount numeric,
    CaigouMoneys numeric,
    TCaigouSum numeric,
    TCaigouAmount numeric,
    TCaigouMoneys numeric,
    CaigouFKMoneys numeric,
    TJCaigouMoneys numeric,
    MadeSum numeric,
    MadeAmout numeric,
    MadeWT numeric,
    MadeWTMoney numeric,
    MadeWTFKMoneys numeric,
    MadeCLBJAmout numeric,
    MadeCLLJAmout numeric,
    MadeCLYLAmout numeric,
    MadeCLTLAmout numeric,
    MadeInAmount numeric,
    MadeBCInAmount numeric,
    MadeWGSum numeric,
    SellSum numeric,
    SellAmount numeric,
    SellMoneys numeric,
    TSellSum numeric,
    TSellAmount numeric,
    TSellMoneys numeric,
    SellFKMoneys numeric,
    DeliverySum numeric,
    DeliverySum2 numeric,
    DeliveryWGSum numeric,
    DeliveryWGSum2 numeric,
    FwDan numeric,
    FwPdDan numeric,
    FwWgDan numeric,
    FwDJMoneys numeric,
    FwWtDan numeric,
    FwWtMoneys numeric,
    OntherInSum numeric,
    OntherOutSum numeric,
    OntherDBSum numeric,
    OntherSumIn numeric,
    OntherSumOut numeric,
    FixedSum numeric,
    CZMoneys numeric,
    DKMoneys numeric,
    DJQMoney numeric,
    DhNumber numeric,
    NewhySum numeric,
    ToushuSum numeric,
    WeiZhangCs numeric,
    WeiZhangFee numeric,
    AddNumberCs numeric,
    AddYouFee numeric,
    WeiBaoCs numeric,
    WeiBaoFee numeric,
    ShiguCs numeric,
    ChesunFee numeric,
    PeichanFee numeric,
    YearCs numeric,
    YearFee numeric,
    BaoxianCs numeric,
    BaoxianFee numeric,
    SelfCs numeric,
    SelfFee numeric,
    OnthSkMoneys numeric,
    OnthFKMoneys numeric,
    OnthCYMoneys numeric,
    FeeSkMoneys numeric,
    FeeFKMoneys numeric,
    FeeCYMoneys numeric,
    SkMoneys numeric,
    FKMoneys numeric,
    CYMoneys numeric
);

-- The business summary of a grouping (the figures of docs/decision-reports.md), ordered by the label.
create or replace function fn_BusinessSummary(p_from date, p_to date, p_grouping varchar, p_depart integer,
                                              p_operator varchar)
returns setof BusinessSummaryRow
language sql stable
as $$
    select g.Label,
           fn_SummaryFigure(g.F, 'CGDan11'),
           fn_SummaryFigure(g.F, 'CGAmount11'),
           fn_SummaryFigure(g.F, 'CGMoneys11'),
           fn_SummaryFigure(g.F, 'CGDan12'),
           fn_SummaryFigure(g.F, 'CGAmount12'),
           fn_SummaryFigure(g.F, 'CGMoneys12'),
           fn_SummaryFigure(g.F, 'CGSYMoneys'),
           fn_SummaryFigure(g.F, 'CGMoneys13'),
           fn_SummaryFigure(g.F, 'SCDan'),
           fn_SummaryFigure(g.F, 'SCAmount'),
           fn_SummaryFigure(g.F, 'WTSumDan'),
           fn_SummaryFigure(g.F, 'SCMoneys'),
           fn_SummaryFigure(g.F, 'SCSYMoneys'),
           fn_SummaryFigure(g.F, 'MadeZB'),
           fn_SummaryFigure(g.F, 'MadeLY'),
           fn_SummaryFigure(g.F, 'MadeSY'),
           fn_SummaryFigure(g.F, 'MadeTJ'),
           fn_SummaryFigure(g.F, 'MadeIn'),
           fn_SummaryFigure(g.F, 'MadeBCIn'),
           fn_SummaryFigure(g.F, 'MadeWG'),
           fn_SummaryFigure(g.F, 'SellDan16'),
           fn_SummaryFigure(g.F, 'SellAmount16'),
           fn_SummaryFigure(g.F, 'SellMoneys16'),
           fn_SummaryFigure(g.F, 'SellDan17'),
           fn_SummaryFigure(g.F, 'SellAmount17'),
           fn_SummaryFigure(g.F, 'SellMoneys17'),
           fn_SummaryFigure(g.F, 'SYMoneys'),
           fn_SummaryFigure(g.F, 'DeliverySum'),
           fn_SummaryFigure(g.F, 'DeliverySum2'),
           fn_SummaryFigure(g.F, 'DeliveryWGSum'),
           fn_SummaryFigure(g.F, 'DeliveryWGSum2'),
           fn_SummaryFigure(g.F, 'FwDan'),
           fn_SummaryFigure(g.F, 'FwPdDan'),
           fn_SummaryFigure(g.F, 'FwWgDan'),
           fn_SummaryFigure(g.F, 'FwDJMoneys'),
           fn_SummaryFigure(g.F, 'FwWtDan'),
           fn_SummaryFigure(g.F, 'FwWtMoneys'),
           fn_SummaryFigure(g.F, 'OntherInSum'),
           fn_SummaryFigure(g.F, 'OntherOutSum'),
           fn_SummaryFigure(g.F, 'OntherDBSum'),
           fn_SummaryFigure(g.F, 'OntherSumIn'),
           fn_SummaryFigure(g.F, 'OntherSumOut'),
           fn_SummaryFigure(g.F, 'FixedSum'),
           fn_SummaryFigure(g.F, 'CZMoneys'),
           fn_SummaryFigure(g.F, 'DKMoneys'),
           fn_SummaryFigure(g.F, 'DJQMoney'),
           fn_SummaryFigure(g.F, 'DhNumber'),
           fn_SummaryFigure(g.F, 'NewhySum'),
           fn_SummaryFigure(g.F, 'ToushuSum'),
           fn_SummaryFigure(g.F, 'WeiZhangCs'),
           fn_SummaryFigure(g.F, 'WeiZhangFee'),
           fn_SummaryFigure(g.F, 'AddNumberCs'),
           fn_SummaryFigure(g.F, 'AddYouFee'),
           fn_SummaryFigure(g.F, 'WeiBaoCs'),
           fn_SummaryFigure(g.F, 'WeiBaoFee'),
           fn_SummaryFigure(g.F, 'ShiguCs'),
           fn_SummaryFigure(g.F, 'ChesunFee'),
           fn_SummaryFigure(g.F, 'PeichanFee'),
           fn_SummaryFigure(g.F, 'YearCs'),
           fn_SummaryFigure(g.F, 'YearFee'),
           fn_SummaryFigure(g.F, 'BaoxianCs'),
           fn_SummaryFigure(g.F, 'BaoxianFee'),
           fn_SummaryFigure(g.F, 'SelfCs'),
           fn_SummaryFigure(g.F, 'SelfFee'),
           fn_SummaryFigure(g.F, 'OnthSkMoneys'),
           fn_SummaryFigure(g.F, 'OnthFKMoneys'),
           fn_SummaryFigure(g.F, 'OnthSkMoneys') - fn_SummaryFigure(g.F, 'OnthFKMoneys'),
           fn_SummaryFigure(g.F, 'FeeSkMoneys'),
           fn_SummaryFigure(g.F, 'FeeFKMoneys'),
           fn_SummaryFigure(g.F, 'FeeSkMoneys') - fn_SummaryFigure(g.F, 'FeeFKMoneys'),
           fn_SummaryFigure(g.F, 'SkMoneys'),
           fn_SummaryFigure(g.F, 'FKMoneys'),
           fn_SummaryFigure(g.F, 'SkMoneys') - fn_SummaryFigure(g.F, 'FKMoneys')
      from fn_SummaryGroups(p_from, p_to, p_grouping, p_depart, p_operator) g
     order by g.Label
$$;

create or replace function P_RepSearch_YingyeDaySum(p_from date, p_to date, p_depart integer, p_operator varchar)
returns setof BusinessSummaryRow
language sql stable
as $$ select * from fn_BusinessSummary(p_from, p_to, 'day', p_depart, p_operator) $$;

create or replace function P_RepSearch_YingyeMonthSum(p_from date, p_to date, p_depart integer, p_operator varchar)
returns setof BusinessSummaryRow
language sql stable
as $$ select * from fn_BusinessSummary(p_from, p_to, 'month', p_depart, p_operator) $$;

create or replace function P_RepSearch_YingyeYearSum(p_from date, p_to date, p_depart integer, p_operator varchar)
returns setof BusinessSummaryRow
language sql stable
as $$ select * from fn_BusinessSummary(p_from, p_to, 'year', p_depart, p_operator) $$;

create or replace function P_RepSearch_YingyeDepartIDSum(p_from date, p_to date, p_depart integer, p_operator varchar)
returns setof BusinessSummaryRow
language sql stable
as $$ select * from fn_BusinessSummary(p_from, p_to, 'department', p_depart, p_operator) $$;

create type ProfitSummaryRow as (
    DangqianDate varchar,
    SellSum numeric,
    SellAmount numeric,
    SumMoneys numeric,
    CaigouSum numeric,
    CaigouAmount numeric,
    CaigouMoneys numeric,
    MadeSum numeric,
    MadeAmount numeric,
    MadeWT numeric,
    MadeWTMoney numeric,
    MadeCBMoneys numeric,
    FwDan numeric,
    FwDJMoneys numeric,
    FwWtMoneyscb numeric,
    FwGscb numeric,
    CBSumMoney numeric,
    MaoliMoney numeric,
    MaoliLv numeric,
    SkMoneys numeric,
    FKMoneys numeric,
    CYMoneys numeric,
    DKMoneys numeric,
    DJQMoney numeric,
    SFKCY numeric,
    OnthSkMoneys numeric,
    OnthFKMoneys numeric,
    OnthCYMoneys numeric,
    FeeSkMoneys numeric,
    FeeFKMoneys numeric,
    FeeCYMoneys numeric,
    CarFuzhuFee numeric,
    SelfFee numeric
);

-- The profit summary: 支出合计 = the goods' cost of the sales (SellCost) +
-- outsourcing + subcontracting + the service staff's commissions;
-- purchases are stock, shown but not counted as cost; 毛利 = sales +
-- service income - 支出合计; 毛利率 its share of that income in percent,
-- NULL without income; 收付实额 = 收付差异 - balance deductions - vouchers.
create or replace function fn_ProfitSummary(p_from date, p_to date, p_grouping varchar, p_depart integer,
                                            p_operator varchar)
returns setof ProfitSummaryRow
language sql stable
as $$
    select g.Label,
           fn_SummaryFigure(g.F, 'SellDan16'),
           fn_SummaryFigure(g.F, 'SumAmount'),
           fn_SummaryFigure(g.F, 'DJMoneys'),
           fn_SummaryFigure(g.F, 'CGDan11'),
           fn_SummaryFigure(g.F, 'CGAmount'),
           fn_SummaryFigure(g.F, 'CGMoneys'),
           fn_SummaryFigure(g.F, 'SCDan'),
           fn_SummaryFigure(g.F, 'SCAmount'),
           fn_SummaryFigure(g.F, 'WTSumDan'),
           fn_SummaryFigure(g.F, 'SCMoneys'),
           fn_SummaryFigure(g.F, 'SCCost'),
           fn_SummaryFigure(g.F, 'FwDan'),
           fn_SummaryFigure(g.F, 'FwDJMoneys'),
           fn_SummaryFigure(g.F, 'FwWtMoneys'),
           fn_SummaryFigure(g.F, 'FwGscb'),
           c.cost,
           c.income - c.cost,
           case when c.income = 0 then null else round((c.income - c.cost) * 100 / c.income, 2) end,
           fn_SummaryFigure(g.F, 'SkMoneys'),
           fn_SummaryFigure(g.F, 'FKMoneys'),
           fn_SummaryFigure(g.F, 'SkMoneys') - fn_SummaryFigure(g.F, 'FKMoneys'),
           fn_SummaryFigure(g.F, 'DKMoneys'),
           fn_SummaryFigure(g.F, 'DJQMoney'),
           fn_SummaryFigure(g.F, 'SkMoneys') - fn_SummaryFigure(g.F, 'FKMoneys') - fn_SummaryFigure(g.F, 'DKMoneys') - fn_SummaryFigure(g.F, 'DJQMoney'),
           fn_SummaryFigure(g.F, 'OnthSkMoneys'),
           fn_SummaryFigure(g.F, 'OnthFKMoneys'),
           fn_SummaryFigure(g.F, 'OnthSkMoneys') - fn_SummaryFigure(g.F, 'OnthFKMoneys'),
           fn_SummaryFigure(g.F, 'FeeSkMoneys'),
           fn_SummaryFigure(g.F, 'FeeFKMoneys'),
           fn_SummaryFigure(g.F, 'FeeSkMoneys') - fn_SummaryFigure(g.F, 'FeeFKMoneys'),
           fn_SummaryFigure(g.F, 'CarFuzhuFee'),
           fn_SummaryFigure(g.F, 'SelfFee')
      from fn_SummaryGroups(p_from, p_to, p_grouping, p_depart, p_operator) g
     cross join lateral (select fn_SummaryFigure(g.F, 'DJMoneys') + fn_SummaryFigure(g.F, 'FwDJMoneys') as income,
                                fn_SummaryFigure(g.F, 'SellCost') + fn_SummaryFigure(g.F, 'SCMoneys')
                                + fn_SummaryFigure(g.F, 'FwWtMoneys') + fn_SummaryFigure(g.F, 'FwGscb') as cost) c
     order by g.Label
$$;

create or replace function P_RepSearch_LirunDaySum(p_from date, p_to date, p_depart integer, p_operator varchar)
returns setof ProfitSummaryRow
language sql stable
as $$ select * from fn_ProfitSummary(p_from, p_to, 'day', p_depart, p_operator) $$;

create or replace function P_RepSearch_LirunMonthSum(p_from date, p_to date, p_depart integer, p_operator varchar)
returns setof ProfitSummaryRow
language sql stable
as $$ select * from fn_ProfitSummary(p_from, p_to, 'month', p_depart, p_operator) $$;

create or replace function P_RepSearch_LirunYearSum(p_from date, p_to date, p_depart integer, p_operator varchar)
returns setof ProfitSummaryRow
language sql stable
as $$ select * from fn_ProfitSummary(p_from, p_to, 'year', p_depart, p_operator) $$;

create or replace function P_RepSearch_LirunDepartIDSum(p_from date, p_to date, p_depart integer, p_operator varchar)
returns setof ProfitSummaryRow
language sql stable
as $$ select * from fn_ProfitSummary(p_from, p_to, 'department', p_depart, p_operator) $$;
