-- Office figures, each by its own date whatever the date kind; records
-- name no partner: that grouping gives none.  PlanNew the work plans of
-- the day (PlanDate), PlanDone those completed (SjWanchengDate);
-- OvertimeHours and LeaveHours the hours (HourAmount) of the overtime
-- (InoutType 0) and leave (1) records by DanDate; PapersLent the
-- certificates and files lent (ChangeDate) and not returned yet.
create or replace function fn_Figures_Office(p_datekind integer, p_from date, p_to date, p_grouping varchar,
                                             p_depart integer)
returns table (GroupKey integer, Figure varchar, Value numeric)
language plpgsql stable
as $$
begin
    perform fn_FigureDateColumn(p_datekind);
    if fn_FigureGroupColumn(p_grouping) = 'clientid' then
        return;
    end if;
    return query execute format($q$
    select %1$s, 'PlanNew'::varchar, count(*)::numeric
      from Workplan a
     where a.PlanDate >= $1 and a.PlanDate < $2 and ($3 = -1 or a.DepartID = $3) and %1$s is not null
     group by 1
    $q$, fn_FigureGroupKey(p_grouping, 'plandate'))
    using p_from, p_to, p_depart;
    return query execute format($q$
    select %1$s, 'PlanDone'::varchar, count(*)::numeric
      from Workplan a
     where a.SjWanchengDate >= $1 and a.SjWanchengDate < $2 and ($3 = -1 or a.DepartID = $3) and %1$s is not null
     group by 1
    $q$, fn_FigureGroupKey(p_grouping, 'sjwanchengdate'))
    using p_from, p_to, p_depart;
    return query execute format($q$
    select %1$s, case when a.InoutType = 0 then 'OvertimeHours' else 'LeaveHours' end::varchar,
           coalesce(sum(a.HourAmount), 0)
      from WorkKaohe a
     where a.DanDate >= $1 and a.DanDate < $2 and ($3 = -1 or a.DepartID = $3) and %1$s is not null
     group by 1, 2
    $q$, fn_FigureGroupKey(p_grouping, 'dandate'))
    using p_from, p_to, p_depart;
    return query execute format($q$
    select %1$s, 'PapersLent'::varchar, count(*)::numeric
      from (select p.DepartID as departid, p.ChangeDate as changedate from WorkPapersList p
             where p.ChangeDate >= $1 and p.ChangeDate < $2
            union all
            select z.DepartID, z.ChangeDate from WorkZlList z where z.ChangeDate >= $1 and z.ChangeDate < $2) a
     where ($3 = -1 or a.departid = $3) and %1$s is not null
     group by 1
    $q$, fn_FigureGroupKey(p_grouping, 'changedate'))
    using p_from, p_to, p_depart;
end
$$;
