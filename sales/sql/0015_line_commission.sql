-- The commission per unit of salesperson p_which (1 or 2) of a sales line:
-- by the commission mode (parameter 45) as it stands, 3 takes the
-- salesperson's own rate (ywtc, percent) of the price, halved when both
-- salespersons are set; any other mode shares the partner's rule
-- (fn_GetSellTcMoney) between the salespersons set.  Four places at each
-- step, as the money is kept.  A salesperson not set takes none.
--
-- The lines' insert calls it per line instead of spelling the rule out:
-- its plan is then the same whoever sells, and the server keeps it.
create or replace function fn_SalesLineTcMoney(p_client integer, p_goods integer, p_price numeric,
                                               p_sellman varchar, p_sellman2 varchar, p_which integer)
returns numeric(18,4)
language plpgsql
stable
set plan_cache_mode = force_generic_plan
as $$
declare
    v_one boolean := nullif(trim(p_sellman), '') is not null;
    v_two boolean := nullif(trim(p_sellman2), '') is not null;
    v_parts integer;
    v_mode integer;
    v_rate numeric;
begin
    if not (case when p_which = 1 then v_one else v_two end) then
        return 0;
    end if;
    v_parts := case when v_one and v_two then 2 else 1 end;
    v_mode := coalesce((select ValueInt from Sysbase where SysID = 45), 0);
    if v_mode = 3 then
        -- the person by the column's own type (no letter case); the second
        -- salesperson's code trimmed
        select p.ywtc into v_rate
          from DepartPeson p
         where p.C_code = cast(case when p_which = 1 then p_sellman else trim(p_sellman2) end as citext);
        return round(round(p_price / v_parts, 4) * coalesce(v_rate, 0) * 0.01, 4);
    end if;
    return round(fn_GetSellTcMoney(p_client, p_goods, p_price, v_mode) / v_parts, 4);
end
$$;
