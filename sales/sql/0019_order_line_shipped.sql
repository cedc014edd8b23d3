-- A sales or purchase document's line keeps the order (or plan) line it was
-- filled from, and its quantity is shipped (received) against that line:
-- an order may hold two lines of the same goods.  An order's lines are
-- written anew by each save of the unapproved order, and an order is
-- deleted only unapproved and unshipped, while documents fill only from
-- approved orders; a line gone sets the key to null (the document line
-- then counts by its goods), it never holds up the order's save.
alter table StoreGoodsInOutDetail add column if not exists OrderMXRecNum integer;
alter table StoreGoodsInOutDetail
    add constraint storegoodsinoutdetail_order_line_fk foreign key (OrderMXRecNum)
    references OrderInOutDetail (MXRecNum) on delete set null;
-- the order line's delete finds the lines naming it by this index
create index if not exists storegoodsinoutdetail_order_line on StoreGoodsInOutDetail (OrderMXRecNum)
    where OrderMXRecNum is not null;

-- The lines of printed documents (sales 16, 17; purchase 11, 12) name the
-- line the earlier rule counted them on: the first of the same goods and
-- state, else the first of the goods.  Their take-back then leaves the line
-- it raised; unprinted documents count by the rule below when they ship.
update StoreGoodsInOutDetail b
   set OrderMXRecNum = (
       select d.MXRecNum from OrderInOutDetail d
        where d.OrderRecnum = (select o.OrderRecnum from OrderInOut o
                                where o.InOutNo = cast(nullif(trim(a.OldInOutNo), '') as citext)
                                  and o.InOutType = case when a.InOutType in (16, 17) then 1 else 0 end
                                order by o.OrderRecnum limit 1)
          and d.GoodsCode = b.GoodsCode
        order by d.GoodsState = coalesce(nullif(trim(b.GoodsState), ''), '成品') desc, d.MXRecNum limit 1)
  from StoreGoodsInOut a
 where a.InOutRecnum = b.InOutRecnum and a.InOutType in (11, 12, 16, 17) and a.InOutFlags & 2 = 2
   and nullif(trim(a.OldInOutNo), '') is not null and b.OrderMXRecNum is null;

-- The goods-only form is replaced by the one below.
drop function if exists add_shipped_amounts(varchar, integer, integer[], varchar[], numeric[]);

-- The one update of an order's shipped (or received) quantities, from the
-- first order of number p_order and kind p_type.  Each line (goods, state,
-- amount, the order line it was filled from) counts on that order line when
-- it is one of the order's lines of the same goods.  Any other line counts
-- by its goods: going out, on the first line with a quantity still open
-- (ordered less shipped above 0), of the same state first; coming back, on
-- the last line with a quantity shipped, of the same state first; else on
-- the first line of the same goods and state, else of the goods.  Lines are
-- taken in turn, each seeing what those before it counted.  Returns the
-- order line each line counted on (null: none).  The order's lines of the
-- goods are locked in key order before they are read, so that two stations
-- shipping against one order wait for each other instead of deadlocking;
-- the lock leaves the key alone, so a document line naming one (its foreign
-- key) does not wait for it.  The statements' plans are kept and made with
-- the planner held to look-ups by key.
create or replace function add_shipped_amounts(p_order varchar, p_type integer, p_goods integer[],
                                               p_states varchar[], p_amounts numeric[], p_lines integer[])
returns integer[]
language plpgsql
set plan_cache_mode = force_generic_plan
set enable_seqscan = off
set enable_bitmapscan = off
set enable_hashjoin = off
set enable_mergejoin = off
as $$
declare
    r record;
    v_keys integer[] := '{}';
    v_goods integer[] := '{}';
    v_states varchar[] := '{}';
    v_open numeric[] := '{}';
    v_shipped numeric[] := '{}';
    v_add numeric[] := '{}';
    v_counted integer[] := '{}';
    v_amount numeric;
    v_at integer;
    m integer;
begin
    for r in
        select d.MXRecNum, d.GoodsCode, d.GoodsState, coalesce(d.Amount, 0) - coalesce(d.FHAmount, 0) as remaining,
               coalesce(d.FHAmount, 0) as shipped
          from OrderInOutDetail d
         where d.OrderRecnum = (select h.OrderRecnum from OrderInOut h
                                 where h.InOutNo = cast(p_order as citext) and h.InOutType = p_type
                                 order by h.OrderRecnum limit 1)
           and d.GoodsCode = any (p_goods)
         order by d.MXRecNum
           for no key update
    loop
        v_keys := array_append(v_keys, r.MXRecNum);
        v_goods := array_append(v_goods, r.GoodsCode);
        v_states := array_append(v_states, r.GoodsState);
        v_open := array_append(v_open, r.remaining);
        v_shipped := array_append(v_shipped, r.shipped);
        v_add := array_append(v_add, null::numeric);
    end loop;
    m := cardinality(v_keys);
    for i in 1 .. coalesce(cardinality(p_goods), 0) loop
        v_amount := coalesce(p_amounts[i], 0);
        v_at := null;
        if p_lines is not null and p_lines[i] is not null then
            for j in 1 .. m loop
                if v_keys[j] = p_lines[i] and v_goods[j] = p_goods[i] then
                    v_at := j;
                    exit;
                end if;
            end loop;
        end if;
        -- by its goods: the same state on the first pass, any on the second
        for pass in 1 .. 2 loop
            exit when v_at is not null;
            if v_amount < 0 then
                for j in reverse m .. 1 loop
                    if v_goods[j] = p_goods[i] and (pass = 2 or v_states[j] = p_states[i]) and v_shipped[j] > 0 then
                        v_at := j;
                        exit;
                    end if;
                end loop;
            else
                for j in 1 .. m loop
                    if v_goods[j] = p_goods[i] and (pass = 2 or v_states[j] = p_states[i]) and v_open[j] > 0 then
                        v_at := j;
                        exit;
                    end if;
                end loop;
            end if;
        end loop;
        for pass in 1 .. 2 loop
            exit when v_at is not null;
            for j in 1 .. m loop
                if v_goods[j] = p_goods[i] and (pass = 2 or v_states[j] = p_states[i]) then
                    v_at := j;
                    exit;
                end if;
            end loop;
        end loop;
        if v_at is null then
            v_counted := array_append(v_counted, null::integer);
            continue;
        end if;
        v_add[v_at] := coalesce(v_add[v_at], 0) + v_amount;
        v_open[v_at] := v_open[v_at] - v_amount;
        v_shipped[v_at] := v_shipped[v_at] + v_amount;
        v_counted := array_append(v_counted, v_keys[v_at]);
    end loop;
    update OrderInOutDetail d set FHAmount = coalesce(d.FHAmount, 0) + u.amount
      from unnest(v_keys, v_add) as u(mx, amount)
     where d.MXRecNum = u.mx and u.amount is not null;
    return v_counted;
end
$$;

-- A stored document's lines to the order its OldInOutNo names (p_sign -1
-- takes them back), a blank state being p_blank_state; each line then keeps
-- the order line it counted on, so that its take-back (a delete, a return
-- filled from it, a split piece) finds that line again.
create or replace function add_stored_shipped_amounts(p_document integer, p_type integer, p_sign integer,
                                                      p_blank_state varchar)
returns void
language plpgsql
set plan_cache_mode = force_generic_plan
set enable_seqscan = off
set enable_bitmapscan = off
set enable_hashjoin = off
set enable_mergejoin = off
as $$
declare
    v_order varchar;
    v_keys integer[];
    v_goods integer[];
    v_states varchar[];
    v_amounts numeric[];
    v_lines integer[];
    v_counted integer[];
begin
    select nullif(trim(OldInOutNo), '') into v_order from StoreGoodsInOut where InOutRecnum = p_document;
    if v_order is null then
        return;
    end if;
    select array_agg(b.MXRecNum order by b.MXRecNum), array_agg(b.GoodsCode order by b.MXRecNum),
           array_agg(coalesce(nullif(trim(b.GoodsState), ''), p_blank_state) order by b.MXRecNum),
           array_agg(b.Amount * p_sign order by b.MXRecNum), array_agg(b.OrderMXRecNum order by b.MXRecNum)
      into v_keys, v_goods, v_states, v_amounts, v_lines
      from StoreGoodsInOutDetail b where b.InOutRecnum = p_document;
    if v_keys is null then
        return;
    end if;
    v_counted := add_shipped_amounts(v_order, p_type, v_goods, v_states, v_amounts, v_lines);
    update StoreGoodsInOutDetail b set OrderMXRecNum = u.line
      from unnest(v_keys, v_counted) as u(mx, line)
     where b.MXRecNum = u.mx and u.line is not null and b.OrderMXRecNum is distinct from u.line;
end
$$;
