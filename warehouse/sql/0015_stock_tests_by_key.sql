-- The stock tests cost the lines they test, whatever the size of the
-- company.  The statement that reads documents' lines is planned with the
-- document keys it is given (EXECUTE ... USING): a plan kept for any key
-- takes a document to be as large as the company's average one, which just
-- after an opening stock of a few thousand lines a store means reading every
-- line and every balance row.  It names the lines' table alone, whose plan
-- is quick to make.  The balance and goods rows are then read one by their
-- key per line, so no estimate can turn a test into a loop over the goods
-- or the balances.

-- The lines of the given document rows with their row's store and flags.
-- The rows are read by their keys; the lines by a statement planned with
-- those keys.
create or replace function stock_document_lines(p_docs integer[])
returns table (Doc integer, Line integer, Store integer, Flags integer, Goods integer, State varchar,
               Amount numeric)
language plpgsql
stable
as $$
declare
    v_docs integer[];
    v_stores integer[];
    v_flags integer[];
begin
    select array_agg(a.InOutRecnum), array_agg(a.StoreID), array_agg(a.InOutFlags)
      into v_docs, v_stores, v_flags
      from StoreGoodsInOut a
     where a.InOutRecnum = any (p_docs);
    if v_docs is null then
        return;
    end if;
    return query execute
        'select h.doc, b.MXRecNum, h.store, h.flags, b.GoodsCode, b.GoodsState::varchar, b.Amount
           from unnest($1, $2, $3) as h(doc, store, flags)
           join StoreGoodsInOutDetail b on b.InOutRecnum = h.doc'
        using v_docs, v_stores, v_flags;
end
$$;

-- Locks the balance rows of the stored lines of the given document rows.
create or replace function lock_stock_documents(p_docs integer[])
returns void
language plpgsql
as $$
declare
    v_stores integer[];
    v_goods integer[];
    v_states varchar[];
begin
    select array_agg(l.Store), array_agg(l.Goods), array_agg(l.State)
      into v_stores, v_goods, v_states
      from stock_document_lines(p_docs) l;
    if v_stores is not null then
        perform lock_stock_keys(v_stores, v_goods, v_states);
    end if;
end
$$;

-- Approval test of stored documents: locks the balance rows of all the
-- rows in p_lock, then (when p_run) returns the first line of p_test whose
-- store holds less than the quantities up to that line take (out rows take
-- their quantity, in rows the negated one; GoodsFlag not consulted).  The
-- balances are read after the lock, so they are the ones the approval will
-- move.
create or replace function stock_approval_test(p_lock integer[], p_test integer[], p_run boolean)
returns table (SelfCode varchar, GoodsName varchar)
language plpgsql
as $$
declare
    r record;
    v_have numeric;
begin
    perform lock_stock_documents(p_lock);
    if not p_run then
        return;
    end if;
    for r in
        select l.Store, l.Goods, l.State,
               sum(case when l.Flags & 1 = 1 then l.Amount else -l.Amount end)
                   over (partition by l.Store, l.Goods, l.State order by l.Doc, l.Line) as taken
          from stock_document_lines(p_test) l
         order by l.Doc, l.Line
    loop
        select s.CurrNumber into v_have
          from StoreGoodsShu s
         where s.StoreID = r.Store and s.GoodsCode = r.Goods and s.GoodsState = r.State;
        if round(coalesce(v_have, 0), 4) - r.taken < 0 then
            return query
            select g.SelfCode::varchar, g.GoodsName::varchar from GoodsInfoList g where g.GoodsCode = r.Goods;
            if found then
                return;
            end if;
        end if;
    end loop;
end
$$;

-- Save test of a document's lines before they are written: locks the keys,
-- then returns the first line (in line order) short of stock, none when all
-- pass.  p_test 1: KC - KD - quantity >= 0 with the document's own stored
-- lines left out of KD, goods allowed to go negative (GoodsFlag & 2) not
-- tested; p_test 2: KC - quantity >= 0 for every goods; 0: lock only.  A
-- goods named on several lines is tested with the quantities up to that line.
create or replace function stock_save_test(p_lock_stores integer[], p_lock_goods integer[],
                                           p_lock_states varchar[], p_store integer, p_goods integer[],
                                           p_states varchar[], p_amounts numeric[], p_test integer,
                                           p_exclude integer)
returns table (LineNo bigint, SelfCode varchar, GoodsName varchar)
language plpgsql
as $$
declare
    r record;
    v_flag integer;
    v_code varchar;
    v_name varchar;
    v_free numeric;
begin
    perform lock_stock_keys(p_lock_stores, p_lock_goods, p_lock_states);
    if p_test = 0 then
        return;
    end if;
    for r in
        select x.n, x.goods, x.state,
               sum(round(x.amount, 4)) over (partition by x.goods, x.state order by x.n) as taken
          from unnest(p_goods, p_states, p_amounts) with ordinality as x(goods, state, amount, n)
         order by x.n
    loop
        select g.GoodsFlag, g.SelfCode, g.GoodsName into v_flag, v_code, v_name
          from GoodsInfoList g where g.GoodsCode = r.goods;
        continue when not found or not (p_test = 2 or coalesce(v_flag & 2 = 0, false));
        v_free := round(fn_StoreNumber_DQ(p_store, r.goods, r.state), 4);
        if p_test = 1 then
            v_free := v_free - round(fn_StoreNumber_KD(p_store, r.goods, r.state, 0, p_exclude), 4);
        end if;
        if v_free - r.taken < 0 then
            LineNo := r.n;
            SelfCode := v_code;
            GoodsName := v_name;
            return next;
            return;
        end if;
    end loop;
end
$$;
