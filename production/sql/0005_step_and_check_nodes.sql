-- The catalog node whose process steps (quality check items) apply to a
-- product: the product's own node when it has some, else the nearest
-- ancestor on GoodsMulu.Paths that has some, else -1 (also for an unknown
-- product or one without a node).
create or replace function fn_GetMadeTypeSetID(p_goods integer)
returns integer
language plpgsql stable
as $$
declare
    v_node integer;
begin
    select c.MuluID into v_node
      from goods_node_chain(p_goods) c
     where exists (select 1 from MadeTypeSet s where s.MuluID = c.MuluID)
     order by c.depth
     limit 1;
    return coalesce(v_node, -1);
end
$$;

create or replace function fn_GetMadeMassClassID(p_goods integer)
returns integer
language plpgsql stable
as $$
declare
    v_node integer;
begin
    select c.MuluID into v_node
      from goods_node_chain(p_goods) c
     where exists (select 1 from MadeMassClass m where m.MuluID = c.MuluID)
     order by c.depth
     limit 1;
    return coalesce(v_node, -1);
end
$$;
