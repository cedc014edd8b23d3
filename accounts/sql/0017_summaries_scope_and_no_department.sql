-- The business and profit summaries keep to the operator's departments in
-- every grouping (sql/0016_summaries_in_scope) and, by department, name
-- what has no department "无部门" (key 0 of the figure providers), as the
-- department statistics do.  A scoped operator's figures are his
-- departments' alone.

create or replace function fn_SummaryGroups(p_from date, p_to date, p_grouping varchar, p_depart integer,
                                            p_operator varchar)
returns table (GroupKey integer, Label varchar, F jsonb)
language plpgsql stable
as $$
declare
    scoped integer[] := fn_OperatorDepartments(p_operator);
begin
    if p_from is null or p_to is null then
        raise exception '请选择日期范围';
    end if;
    return query
    with departs as (
        select p_depart as id where scoped is null
        union all
        select s.id from unnest(scoped) s(id) where scoped is not null and (p_depart = -1 or s.id = p_depart)
    ), x as (
        select f.GroupKey, f.Figure, sum(f.Value) as Value
          from departs dd
         cross join lateral fn_Figures_All(0, p_from, p_to + 1, p_grouping, dd.id) f
         group by f.GroupKey, f.Figure
    )
    select x.GroupKey,
           (case p_grouping
                when 'day' then to_char(to_date(x.GroupKey::text, 'YYYYMMDD'), 'YYYY-MM-DD')
                when 'month' then to_char(to_date(x.GroupKey::text, 'YYYYMM'), 'YYYY-MM')
                when 'year' then x.GroupKey::text
                else coalesce(min(d.DepartName)::text, '无部门')
            end)::varchar,
           jsonb_object_agg(x.Figure, x.Value)
      from x
      left join Department d on p_grouping = 'department' and d.DepartID = x.GroupKey
     -- a running total and the partners' ledger belong to no summary
     where x.Figure <> 'HuiyuanSum' and x.Figure not like 'Ledger%'
     group by x.GroupKey
    having bool_or(x.Value <> 0);
end
$$;
