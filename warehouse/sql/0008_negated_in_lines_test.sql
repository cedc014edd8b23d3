-- The approval test also takes in rows whose lines carry negative
-- quantities (a purchase return takes goods back out of the store): a line
-- takes its quantity from an out row and the negated quantity from an in
-- row.  Which rows are tested stays the caller's choice (p_test).
create or replace function stock_approval_test(p_lock integer[], p_test integer[], p_run boolean)
returns table (SelfCode varchar, GoodsName varchar)
language plpgsql
set plan_cache_mode = force_generic_plan
as $$
begin
    perform lock_stock_documents(p_lock);
    if not p_run then
        return;
    end if;
    return query
    select g.SelfCode::varchar, g.GoodsName::varchar
      from (select a.InOutRecnum, b.MXRecNum, a.StoreID, b.GoodsCode, b.GoodsState,
                   sum(case when a.InOutFlags & 1 = 1 then b.Amount else -b.Amount end)
                       over (partition by a.StoreID, b.GoodsCode, b.GoodsState
                             order by a.InOutRecnum, b.MXRecNum) as taken
              from StoreGoodsInOut a join StoreGoodsInOutDetail b on b.InOutRecnum = a.InOutRecnum
             where a.InOutRecnum = any (p_test)) k
      join GoodsInfoList g on g.GoodsCode = k.GoodsCode
      left join StoreGoodsShu s
        on s.StoreID = k.StoreID and s.GoodsCode = k.GoodsCode and s.GoodsState = k.GoodsState
     where round(coalesce(s.CurrNumber, 0), 4) - k.taken < 0
     order by k.InOutRecnum, k.MXRecNum
     limit 1;
end
$$;
