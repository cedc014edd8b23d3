-- The business and profit summaries keep to the operator's departments in
-- every grouping, not only by department: a clerk of one store sees his
-- store's days, months and years, never the company's.

-- The departments of an operator's scope (DataGuanxia kind 0); NULL when
-- he has none listed, which means every department.
create or replace function fn_OperatorDepartments(p_operator varchar)
returns integer[]
language sql stable
as $$
    select array_agg(distinct g.DepartID)
      from DataGuanxia g
     where g.C_code = p_operator::citext and g.Typeflag = 0 and g.DepartID is not null
$$;

-- One row per group having any figure of the summaries from p_from to
-- p_to (inclusive): its key, its label ("2024-03-05", "2024-03", "2024" or
-- the department's name, "无部门" for what has none) and its figures by name.  A scoped operator's
-- figures are those of his departments alone (p_depart, -1 for any,
-- narrowing within them; a department outside them gives nothing), read
-- one department at a time since every provider filters by one.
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
