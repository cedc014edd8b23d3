-- The commission rate of a goods that has one row of its own for the partner
-- (the usual case) is that row's: the catalog chain only orders several
-- rows, and walking it cost more than the rest of the line's commission.
create or replace function fn_GetSellTcMoney(p_client integer, p_goods integer, p_price numeric,
                                             p_mode integer)
returns numeric(18,4)
language plpgsql stable
set plan_cache_mode = force_generic_plan
as $$
declare
    v_rate numeric;
    v_rows integer;
    v_base numeric := coalesce(p_price, 0);
begin
    select count(*), min(s.SetValue) into v_rows, v_rate
      from SellTypeSet s
     where s.SetClassID = 2 and s.ClientID = p_client and s.GoodsCode = p_goods and s.SetValue is not null;
    if v_rows > 1 then
        select s.SetValue into v_rate
          from SellTypeSet s
          left join goods_node_chain(p_goods) c on c.MuluID = s.MuluID
         where s.SetClassID = 2 and s.ClientID = p_client and s.GoodsCode = p_goods and s.SetValue is not null
         order by c.depth, s.SetID desc
         limit 1;
    end if;
    if v_rate is null then
        select s.SetValue into v_rate
          from SellTypeSet s
          join goods_node_chain(p_goods) c on c.MuluID = s.MuluID
         where s.SetClassID = 2 and s.ClientID = p_client and s.GoodsCode is null and s.SetValue is not null
         order by c.depth, s.SetID desc
         limit 1;
    end if;
    if v_rate is null then
        return 0.0000;
    end if;
    if p_mode = 1 then
        v_base := greatest(v_base - coalesce((select cast(g.BuyPrice as numeric) from GoodsInfoList g
                                               where g.GoodsCode = p_goods), 0), 0);
    end if;
    return round(v_base * v_rate / 100, 4);
end
$$;
