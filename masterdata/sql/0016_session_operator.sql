-- The operator a session of the program works for: the login sets
-- `velmora.operator` (core/SessionZone.h), again on every reconnect.  NULL in
-- a session never told (the schema tool, a fixture), which reads the whole
-- business as the master operator does.
create or replace function fn_SessionOperator()
returns varchar
language sql stable
as $$
    select nullif(current_setting('velmora.operator', true), '')::varchar
$$;

-- The departments of an operator's scope (DataGuanxia kind 0); NULL when
-- he has none listed, which means every department.
create or replace function fn_ScopeDepartments(p_operator varchar)
returns integer[]
language sql stable
as $$
    select array_agg(distinct g.DepartID)
      from DataGuanxia g
     where g.C_code = p_operator::citext and g.Typeflag = 0 and g.DepartID is not null
$$;

-- The stores (warehouses) of an operator's scope (kind 1); NULL: every store.
create or replace function fn_ScopeStores(p_operator varchar)
returns integer[]
language sql stable
as $$
    select array_agg(distinct g.DepartID)
      from DataGuanxia g
     where g.C_code = p_operator::citext and g.Typeflag = 1 and g.DepartID is not null
$$;

-- The departments a report reads for its department argument: -1 (none
-- chosen) the operator's departments, NULL (every one, what has none too)
-- when he has none listed; a chosen department alone, and none at all
-- ('{}') when it lies outside his departments.  The one rule every report
-- that computes by department keeps.
create or replace function fn_ReportDepartments(p_depart integer, p_operator varchar)
returns integer[]
language sql stable
as $$
    select case when coalesce(p_depart, -1) = -1 then s.ids
                when s.ids is null or p_depart = any (s.ids) then array[p_depart]
                else '{}'::integer[] end
      from (select fn_ScopeDepartments(p_operator) as ids) s
$$;
