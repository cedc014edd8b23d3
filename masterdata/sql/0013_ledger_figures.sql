-- Partner ledger figures per partner (postings carry no department: the
-- department grouping gives none; a chosen department leaves them out).
-- LedgerInitYw / LedgerInitSk the postings before the range, LedgerYw /
-- LedgerSk those within it, by YwDate; the reports apply each side's sign.
create or replace function fn_Figures_PartnerLedger(p_datekind integer, p_from date, p_to date, p_grouping varchar,
                                                    p_depart integer)
returns table (GroupKey integer, Figure varchar, Value numeric)
language plpgsql stable
as $$
begin
    perform fn_FigureDateColumn(p_datekind);
    if fn_FigureGroupColumn(p_grouping) <> 'clientid' or p_depart <> -1 then
        return;
    end if;
    return query
    with per as (
        select y.ClientID as key,
               coalesce(sum(y.YwMoney) filter (where y.YwDate < p_from), 0) as init_yw,
               coalesce(sum(y.SkMoney) filter (where y.YwDate < p_from), 0) as init_sk,
               coalesce(sum(y.YwMoney) filter (where y.YwDate >= p_from), 0) as yw,
               coalesce(sum(y.SkMoney) filter (where y.YwDate >= p_from), 0) as sk
          from ClientYewu y
         where y.YwDate < p_to
         group by y.ClientID
    )
    select p.key, f.name::varchar, f.value
      from per p
      cross join lateral (values ('LedgerInitYw', p.init_yw), ('LedgerInitSk', p.init_sk), ('LedgerYw', p.yw),
                                 ('LedgerSk', p.sk)) f(name, value);
end
$$;
