-- The daily overview (每日总揽): exactly one row for any day, business or
-- not: the business summary's figures of the day (with the subcontracting
-- paid, FwWtFkMoneys, for the sum agreed, and without the other income's
-- difference) and eight slots of this system's own (OntherCaption1 … 8
-- their labels, OntherNote1 … 8 their figures).  The equipment upkeep
-- records carry no date yet: their slot stays reserved.

-- Invoices by their date (InvoiceDate), the void ones (ZuofeiDate) left
-- out: InvoiceOut issued (InvoiceInout 1), InvoiceIn received (0); whatever
-- the date kind.
create or replace function fn_Figures_Invoices(p_datekind integer, p_from date, p_to date, p_grouping varchar,
                                               p_depart integer)
returns table (GroupKey integer, Figure varchar, Value numeric)
language plpgsql stable
as $$
begin
    perform fn_FigureDateColumn(p_datekind);
    return query execute format($q$
    select %1$s, case when a.InvoiceInout = 1 then 'InvoiceOut' else 'InvoiceIn' end::varchar, count(*)::numeric
      from FinInvoiceInOut a
     where a.InvoiceDate >= $1 and a.InvoiceDate < $2 and a.ZuofeiDate is null and ($3 = -1 or a.DepartID = $3)
       and %1$s is not null
     group by 1, 2
    $q$, fn_FigureGroupKey(p_grouping, 'invoicedate'))
    using p_from, p_to, p_depart;
end
$$;

create type DailyOverviewRow as (
    DangqianDate date,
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
    FwWtFkMoneys numeric,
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
    FeeSkMoneys numeric,
    FeeFKMoneys numeric,
    FeeCYMoneys numeric,
    SkMoneys numeric,
    FKMoneys numeric,
    CYMoneys numeric,
    OntherCaption1 varchar,
    OntherCaption2 varchar,
    OntherCaption3 varchar,
    OntherCaption4 varchar,
    OntherCaption5 varchar,
    OntherCaption6 varchar,
    OntherCaption7 varchar,
    OntherCaption8 varchar,
    OntherNote1 numeric,
    OntherNote2 numeric,
    OntherNote3 numeric,
    OntherNote4 numeric,
    OntherNote5 numeric,
    OntherNote6 numeric,
    OntherNote7 numeric,
    OntherNote8 numeric
);

-- In plpgsql: the office figures' provider is created after this folder's scripts.
create or replace function P_RepSearch_DaySum(p_day date, p_operator varchar)
returns setof DailyOverviewRow
language plpgsql stable
as $$
declare
    f jsonb;
begin
    if p_day is null then
        raise exception '请选择日期';
    end if;
    select coalesce(jsonb_object_agg(x.Figure, x.Value), '{}'::jsonb) into f
      from (select a.Figure, sum(a.Value) as Value
              from (select * from fn_Figures_All(0, p_day, p_day + 1, 'year', -1)
                    union all select * from fn_Figures_Invoices(0, p_day, p_day + 1, 'year', -1)
                    union all select * from fn_Figures_Office(0, p_day, p_day + 1, 'year', -1)) a
             where a.Figure <> 'HuiyuanSum' and a.Figure not like 'Ledger%'
             group by a.Figure) x;
    return query
    select p_day,
           fn_SummaryFigure(f, 'CGDan11'),
           fn_SummaryFigure(f, 'CGAmount11'),
           fn_SummaryFigure(f, 'CGMoneys11'),
           fn_SummaryFigure(f, 'CGDan12'),
           fn_SummaryFigure(f, 'CGAmount12'),
           fn_SummaryFigure(f, 'CGMoneys12'),
           fn_SummaryFigure(f, 'CGSYMoneys'),
           fn_SummaryFigure(f, 'CGMoneys13'),
           fn_SummaryFigure(f, 'SCDan'),
           fn_SummaryFigure(f, 'SCAmount'),
           fn_SummaryFigure(f, 'WTSumDan'),
           fn_SummaryFigure(f, 'SCMoneys'),
           fn_SummaryFigure(f, 'SCSYMoneys'),
           fn_SummaryFigure(f, 'MadeZB'),
           fn_SummaryFigure(f, 'MadeLY'),
           fn_SummaryFigure(f, 'MadeSY'),
           fn_SummaryFigure(f, 'MadeTJ'),
           fn_SummaryFigure(f, 'MadeIn'),
           fn_SummaryFigure(f, 'MadeBCIn'),
           fn_SummaryFigure(f, 'MadeWG'),
           fn_SummaryFigure(f, 'SellDan16'),
           fn_SummaryFigure(f, 'SellAmount16'),
           fn_SummaryFigure(f, 'SellMoneys16'),
           fn_SummaryFigure(f, 'SellDan17'),
           fn_SummaryFigure(f, 'SellAmount17'),
           fn_SummaryFigure(f, 'SellMoneys17'),
           fn_SummaryFigure(f, 'SYMoneys'),
           fn_SummaryFigure(f, 'DeliverySum'),
           fn_SummaryFigure(f, 'DeliverySum2'),
           fn_SummaryFigure(f, 'DeliveryWGSum'),
           fn_SummaryFigure(f, 'DeliveryWGSum2'),
           fn_SummaryFigure(f, 'FwDan'),
           fn_SummaryFigure(f, 'FwPdDan'),
           fn_SummaryFigure(f, 'FwWgDan'),
           fn_SummaryFigure(f, 'FwDJMoneys'),
           fn_SummaryFigure(f, 'FwWtDan'),
           fn_SummaryFigure(f, 'FwWtFkMoneys'),
           fn_SummaryFigure(f, 'OntherInSum'),
           fn_SummaryFigure(f, 'OntherOutSum'),
           fn_SummaryFigure(f, 'OntherDBSum'),
           fn_SummaryFigure(f, 'OntherSumIn'),
           fn_SummaryFigure(f, 'OntherSumOut'),
           fn_SummaryFigure(f, 'FixedSum'),
           fn_SummaryFigure(f, 'CZMoneys'),
           fn_SummaryFigure(f, 'DKMoneys'),
           fn_SummaryFigure(f, 'DJQMoney'),
           fn_SummaryFigure(f, 'DhNumber'),
           fn_SummaryFigure(f, 'NewhySum'),
           fn_SummaryFigure(f, 'ToushuSum'),
           fn_SummaryFigure(f, 'WeiZhangCs'),
           fn_SummaryFigure(f, 'WeiZhangFee'),
           fn_SummaryFigure(f, 'AddNumberCs'),
           fn_SummaryFigure(f, 'AddYouFee'),
           fn_SummaryFigure(f, 'WeiBaoCs'),
           fn_SummaryFigure(f, 'WeiBaoFee'),
           fn_SummaryFigure(f, 'ShiguCs'),
           fn_SummaryFigure(f, 'ChesunFee'),
           fn_SummaryFigure(f, 'PeichanFee'),
           fn_SummaryFigure(f, 'YearCs'),
           fn_SummaryFigure(f, 'YearFee'),
           fn_SummaryFigure(f, 'BaoxianCs'),
           fn_SummaryFigure(f, 'BaoxianFee'),
           fn_SummaryFigure(f, 'SelfCs'),
           fn_SummaryFigure(f, 'SelfFee'),
           fn_SummaryFigure(f, 'OnthSkMoneys'),
           fn_SummaryFigure(f, 'OnthFKMoneys'),
           fn_SummaryFigure(f, 'FeeSkMoneys'),
           fn_SummaryFigure(f, 'FeeFKMoneys'),
           fn_SummaryFigure(f, 'FeeSkMoneys') - fn_SummaryFigure(f, 'FeeFKMoneys'),
           fn_SummaryFigure(f, 'SkMoneys'),
           fn_SummaryFigure(f, 'FKMoneys'),
           fn_SummaryFigure(f, 'SkMoneys') - fn_SummaryFigure(f, 'FKMoneys'),
           '新增计划'::varchar,
           '完成计划'::varchar,
           '加班小时'::varchar,
           '请假小时'::varchar,
           '开出发票'::varchar,
           '收到发票'::varchar,
           '暂时预留'::varchar,
           '证件资料借出'::varchar,
           fn_SummaryFigure(f, 'PlanNew'),
           fn_SummaryFigure(f, 'PlanDone'),
           fn_SummaryFigure(f, 'OvertimeHours'),
           fn_SummaryFigure(f, 'LeaveHours'),
           fn_SummaryFigure(f, 'InvoiceOut'),
           fn_SummaryFigure(f, 'InvoiceIn'),
           null::numeric,
           fn_SummaryFigure(f, 'PapersLent');
end
$$;
