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

-- P_RepSearch_DaySum: sql/0017_daily_overview_in_scope.sql.
