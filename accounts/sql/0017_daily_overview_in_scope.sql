-- The daily overview (每日总揽) keeps to the operator's departments as the
-- business summaries do (fn_SummaryGroups): a scoped operator's day is the
-- figures of his departments, each read alone and summed; one with no
-- department listed sees the whole business.  In plpgsql: the office
-- figures' provider is created after this folder's scripts.
create or replace function P_RepSearch_DaySum(p_day date, p_operator varchar)
returns setof DailyOverviewRow
language plpgsql stable
as $$
declare
    f jsonb;
    scoped integer[] := fn_OperatorDepartments(p_operator);
begin
    if p_day is null then
        raise exception '请选择日期';
    end if;
    -- each department of the scope alone, summed (every provider filters by one)
    select coalesce(jsonb_object_agg(x.Figure, x.Value), '{}'::jsonb) into f
      from (select a.Figure, sum(a.Value) as Value
              from (select -1 as id where scoped is null
                    union all
                    select s.id from unnest(scoped) s(id)) dd
             cross join lateral (select * from fn_Figures_All(0, p_day, p_day + 1, 'year', dd.id)
                                 union all select * from fn_Figures_Invoices(0, p_day, p_day + 1, 'year', dd.id)
                                 union all select * from fn_Figures_Office(0, p_day, p_day + 1, 'year', dd.id)) a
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
