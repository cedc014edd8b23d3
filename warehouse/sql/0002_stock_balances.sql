-- Stock balances per store, goods and goods state, kept by the database
-- alone from the stock documents.  The client writes documents and their
-- state bits; the triggers below move the balances.
--
-- A document row acts on the balances by its state:
--   approved (bit 4) and not superseded (bit 16): its lines move CurrNumber,
--     the in side adding (moving the average cost), the out side taking away
--     at the average cost;
--   open (neither bit): its lines that will lower the stock at approval (out
--     side with a positive quantity, in side with a negative one) are held in
--     KDNumber, the figure fn_StoreNumber_KD reads;
--   superseded: nothing.
-- Every change of a row's state, store or side takes its old effect back and
-- puts its new one in, and every line inserted, changed or removed does the
-- same under its header, so a line counts exactly once whatever the order of
-- the writes.

create table StoreGoodsShu (
    StoreID integer not null references YansecimaKf (StoreID),
    GoodsCode integer not null references GoodsInfoList (GoodsCode),
    GoodsState varchar(10) not null,
    CurrNumber numeric(18,4) not null default 0,
    AvePrice numeric(18,4) not null default 0,
    SPMoney numeric(18,4) not null default 0,
    KDNumber numeric(18,4) not null default 0,
    primary key (StoreID, GoodsCode, GoodsState)
);
-- Stock of one goods over all stores (stock lists, minimum and maximum stock).
create index storegoodsshu_goods on StoreGoodsShu (GoodsCode, GoodsState);

-- Order in which approved documents entered the balances; the rebuild
-- replays them in this order so that it finds the same average costs.
alter table StoreGoodsInOut add column if not exists StockSeq bigint;
create sequence if not exists storegoodsinout_stockseq;

-- Indexes of the document lists: date ranges over all kinds, a partner's
-- documents, the materials of a service order, and the open documents.
create index if not exists storegoodsinout_date on StoreGoodsInOut (InOutDate);
create index if not exists storegoodsinout_client on StoreGoodsInOut (ClientID, InOutDate);
create index if not exists storegoodsinout_yewu on StoreGoodsInOut (YewuCode);
create index if not exists storegoodsinout_open on StoreGoodsInOut (InOutType, InOutDate)
    where InOutFlags & 4 = 0;

-- 'C' counted in the stock, 'K' held by an open document, null neither.
create or replace function stock_doc_mode(p_flags integer)
returns char
language sql immutable
as $$
    select case when p_flags & 16 = 16 then null
                when p_flags & 4 = 4 then 'C'
                else 'K' end
$$;

-- The quantity one line of an open document holds back.
create or replace function stock_line_held(p_flags integer, p_amount numeric)
returns numeric
language sql immutable
as $$
    select case when p_flags & 1 = 1 then greatest(p_amount, 0) else greatest(-p_amount, 0) end
$$;

-- Moves one balance row: p_qty into CurrNumber; p_money the value of an in
-- movement (moves the average cost while the stock stays above zero), null
-- for a movement at the average cost; p_held into KDNumber.
create or replace function storegoodsshu_move(p_store integer, p_goods integer, p_state varchar,
                                              p_qty numeric, p_money numeric, p_held numeric)
returns void
language plpgsql
as $$
begin
    if p_qty = 0 and coalesce(p_money, 0) = 0 and p_held = 0 then
        return;
    end if;
    insert into StoreGoodsShu (StoreID, GoodsCode, GoodsState)
    values (p_store, p_goods, p_state)
    on conflict do nothing;
    update StoreGoodsShu
       set CurrNumber = CurrNumber + p_qty,
           AvePrice = case when p_money is not null and CurrNumber + p_qty > 0
                           then round((SPMoney + p_money) / (CurrNumber + p_qty), 4)
                           else AvePrice end,
           SPMoney = round((CurrNumber + p_qty)
                           * case when p_money is not null and CurrNumber + p_qty > 0
                                  then round((SPMoney + p_money) / (CurrNumber + p_qty), 4)
                                  else AvePrice end, 4),
           KDNumber = KDNumber + p_held
     where StoreID = p_store and GoodsCode = p_goods and GoodsState = p_state;
end
$$;

-- The effect of lines (summed per goods and state) of a row with the given
-- store and flags, times p_sign (1 puts it in, -1 takes it back).
create or replace function storegoodsshu_effect(p_store integer, p_flags integer, p_goods integer,
                                                p_state varchar, p_amount numeric, p_money numeric,
                                                p_held numeric, p_sign integer)
returns void
language plpgsql
as $$
declare
    v_mode char := stock_doc_mode(p_flags);
begin
    if v_mode = 'C' then
        if p_flags & 1 = 1 then
            perform storegoodsshu_move(p_store, p_goods, p_state, -p_sign * p_amount, null, 0);
        else
            perform storegoodsshu_move(p_store, p_goods, p_state, p_sign * p_amount, p_sign * p_money, 0);
        end if;
    elsif v_mode = 'K' then
        perform storegoodsshu_move(p_store, p_goods, p_state, 0, null, p_sign * p_held);
    end if;
end
$$;

-- The effect of all lines of one document row, in a fixed order of goods and
-- state so that concurrent approvals lock the balance rows alike.
create or replace function storegoodsshu_document(p_doc integer, p_store integer, p_flags integer,
                                                  p_sign integer)
returns void
language plpgsql
as $$
declare
    r record;
begin
    if stock_doc_mode(p_flags) is null then
        return;
    end if;
    for r in
        select GoodsCode, GoodsState, sum(Amount) as amount,
               sum(Amount * coalesce(SalePrice, 0)) as money,
               sum(stock_line_held(p_flags, Amount)) as held
          from StoreGoodsInOutDetail
         where InOutRecnum = p_doc
         group by GoodsCode, GoodsState
         order by GoodsCode, GoodsState
    loop
        perform storegoodsshu_effect(p_store, p_flags, r.GoodsCode, r.GoodsState,
                                     r.amount, r.money, r.held, p_sign);
    end loop;
end
$$;

create or replace function storegoodsinout_stock()
returns trigger
language plpgsql
as $$
begin
    if tg_op = 'INSERT' then
        -- A new header has no lines yet; its lines act when they arrive.
        if stock_doc_mode(new.InOutFlags) = 'C' then
            new.StockSeq := nextval('storegoodsinout_stockseq');
        end if;
        return new;
    elsif tg_op = 'DELETE' then
        -- The lines go by cascade after the header; take their effect back now.
        perform storegoodsshu_document(old.InOutRecnum, old.StoreID, old.InOutFlags, -1);
        return old;
    end if;
    if stock_doc_mode(old.InOutFlags) is not distinct from stock_doc_mode(new.InOutFlags)
       and old.StoreID = new.StoreID and old.InOutFlags & 1 = new.InOutFlags & 1 then
        return new;
    end if;
    perform storegoodsshu_document(old.InOutRecnum, old.StoreID, old.InOutFlags, -1);
    perform storegoodsshu_document(new.InOutRecnum, new.StoreID, new.InOutFlags, 1);
    -- Numbered after the balance rows are locked: whoever shares a row with
    -- this document gets a later number.
    if stock_doc_mode(new.InOutFlags) = 'C' and stock_doc_mode(old.InOutFlags) is distinct from 'C' then
        new.StockSeq := nextval('storegoodsinout_stockseq');
    end if;
    return new;
end
$$;

create trigger storegoodsinout_stock_ins_del
    before insert or delete on StoreGoodsInOut
    for each row execute function storegoodsinout_stock();
create trigger storegoodsinout_stock_upd
    before update of InOutFlags, StoreID on StoreGoodsInOut
    for each row
    when (old.InOutFlags is distinct from new.InOutFlags or old.StoreID is distinct from new.StoreID)
    execute function storegoodsinout_stock();

-- A line acts under its header's state.  The header is share-locked first:
-- an approval running at the same time waits for this line (and then sees
-- it), or this line waits for the approval (and then sees it approved).
create or replace function storegoodsinoutdetail_stock()
returns trigger
language plpgsql
as $$
declare
    v_store integer;
    v_flags integer;
begin
    if tg_op in ('UPDATE', 'DELETE') then
        select StoreID, InOutFlags into v_store, v_flags
          from StoreGoodsInOut where InOutRecnum = old.InOutRecnum for share;
        -- Not found: the header itself is being deleted and has taken the
        -- lines' effect back already.
        if found then
            perform storegoodsshu_effect(v_store, v_flags, old.GoodsCode, old.GoodsState, old.Amount,
                                         old.Amount * coalesce(old.SalePrice, 0),
                                         stock_line_held(v_flags, old.Amount), -1);
        end if;
    end if;
    if tg_op in ('INSERT', 'UPDATE') then
        select StoreID, InOutFlags into v_store, v_flags
          from StoreGoodsInOut where InOutRecnum = new.InOutRecnum for share;
        if found then
            perform storegoodsshu_effect(v_store, v_flags, new.GoodsCode, new.GoodsState, new.Amount,
                                         new.Amount * coalesce(new.SalePrice, 0),
                                         stock_line_held(v_flags, new.Amount), 1);
        end if;
    end if;
    return null;
end
$$;

create trigger storegoodsinoutdetail_stock_ins_del
    after insert or delete on StoreGoodsInOutDetail
    for each row execute function storegoodsinoutdetail_stock();
create trigger storegoodsinoutdetail_stock_upd
    after update of InOutRecnum, GoodsCode, GoodsState, Amount, SalePrice on StoreGoodsInOutDetail
    for each row
    when (old.InOutRecnum is distinct from new.InOutRecnum or old.GoodsCode is distinct from new.GoodsCode
          or old.GoodsState is distinct from new.GoodsState or old.Amount is distinct from new.Amount
          or old.SalePrice is distinct from new.SalePrice)
    execute function storegoodsinoutdetail_stock();

-- Locks the balance row of a store, goods and state for the rest of the
-- transaction, creating it first when missing, so that a stock test and the
-- writes it allows run while no other writer can move that balance.  Callers
-- that test several rows lock them in order of goods and state.
create or replace function lock_storegoodsshu(p_store integer, p_goods integer, p_state varchar)
returns void
language plpgsql
as $$
begin
    insert into StoreGoodsShu (StoreID, GoodsCode, GoodsState)
    values (p_store, p_goods, p_state)
    on conflict do nothing;
    perform 1 from StoreGoodsShu
      where StoreID = p_store and GoodsCode = p_goods and GoodsState = p_state
      for update;
end
$$;

-- Recomputes every balance from the documents: approved rows replayed per
-- balance row in the order they were approved (documents from before the
-- order was kept first, by approval date), then the open rows' held
-- quantities.  Document writes wait while it runs.
create or replace function rebuild_storegoodsshu()
returns void
language plpgsql
as $$
declare
    r record;
    v_store integer;
    v_goods integer;
    v_state varchar;
    v_qty numeric := 0;
    v_avg numeric := 0;
    v_money numeric := 0;
    v_started boolean := false;
begin
    lock table StoreGoodsInOut, StoreGoodsInOutDetail in share mode;
    lock table StoreGoodsShu in exclusive mode;
    delete from StoreGoodsShu;
    for r in
        select a.StoreID, b.GoodsCode, b.GoodsState, a.InOutFlags & 1 = 1 as outside,
               sum(b.Amount) as amount, sum(b.Amount * coalesce(b.SalePrice, 0)) as money
          from StoreGoodsInOut a
          join StoreGoodsInOutDetail b on b.InOutRecnum = a.InOutRecnum
         where a.InOutFlags & 20 = 4
         group by a.InOutRecnum, b.GoodsCode, b.GoodsState
         order by a.StoreID, b.GoodsCode, b.GoodsState, a.StockSeq nulls first,
                  a.CheckDate nulls first, a.InOutRecnum
    loop
        if not v_started or r.StoreID <> v_store or r.GoodsCode <> v_goods or r.GoodsState <> v_state then
            if v_started then
                insert into StoreGoodsShu (StoreID, GoodsCode, GoodsState, CurrNumber, AvePrice, SPMoney)
                values (v_store, v_goods, v_state, v_qty, v_avg, v_money);
            end if;
            v_started := true;
            v_store := r.StoreID;
            v_goods := r.GoodsCode;
            v_state := r.GoodsState;
            v_qty := 0;
            v_avg := 0;
            v_money := 0;
        end if;
        -- The same arithmetic as storegoodsshu_move.
        if r.outside then
            v_qty := v_qty - r.amount;
        else
            if v_qty + r.amount > 0 then
                v_avg := round((v_money + r.money) / (v_qty + r.amount), 4);
            end if;
            v_qty := v_qty + r.amount;
        end if;
        v_money := round(v_qty * v_avg, 4);
    end loop;
    if v_started then
        insert into StoreGoodsShu (StoreID, GoodsCode, GoodsState, CurrNumber, AvePrice, SPMoney)
        values (v_store, v_goods, v_state, v_qty, v_avg, v_money);
    end if;

    insert into StoreGoodsShu (StoreID, GoodsCode, GoodsState, KDNumber)
    select a.StoreID, b.GoodsCode, b.GoodsState, sum(stock_line_held(a.InOutFlags, b.Amount))
      from StoreGoodsInOut a
      join StoreGoodsInOutDetail b on b.InOutRecnum = a.InOutRecnum
     where a.InOutFlags & 20 = 0
     group by a.StoreID, b.GoodsCode, b.GoodsState
    having sum(stock_line_held(a.InOutFlags, b.Amount)) <> 0
    on conflict (StoreID, GoodsCode, GoodsState) do update set KDNumber = excluded.KDNumber;
end
$$;

-- The stock functions are PL/pgSQL so that each session plans their
-- statements once: a save test calls them for every line.

-- Current stock ("KC") of a store, goods and state.
create or replace function fn_StoreNumber_DQ(p_store integer, p_goods integer, p_state varchar)
returns numeric
language plpgsql stable
as $$
declare
    v numeric;
begin
    select CurrNumber into v from StoreGoodsShu
     where StoreID = p_store and GoodsCode = p_goods and GoodsState = p_state;
    return coalesce(v, 0);
end
$$;

-- Quantity that open documents will take out ("KD").  Modes 0 (save tests)
-- and 1 (line dialogs) give the same figure.  p_exclude leaves out the lines
-- of one document row, so that re-saving a document does not count itself.
create or replace function fn_StoreNumber_KD(p_store integer, p_goods integer, p_state varchar,
                                             p_mode integer, p_exclude integer default 0)
returns numeric
language plpgsql stable
as $$
declare
    v numeric;
    v_own numeric;
begin
    select KDNumber into v from StoreGoodsShu
     where StoreID = p_store and GoodsCode = p_goods and GoodsState = p_state;
    if p_exclude <> 0 then
        select sum(stock_line_held(a.InOutFlags, b.Amount)) into v_own
          from StoreGoodsInOut a
          join StoreGoodsInOutDetail b on b.InOutRecnum = a.InOutRecnum
         where a.InOutRecnum = p_exclude and a.InOutFlags & 20 = 0 and a.StoreID = p_store
           and b.GoodsCode = p_goods and b.GoodsState = p_state;
    end if;
    return coalesce(v, 0) - coalesce(v_own, 0);
end
$$;

-- Unit cost of taking a quantity out: the store's average cost, 0 when the
-- store has never held the goods.  The quantity is kept for other costings.
create or replace function fn_StoreNumber_CB(p_store integer, p_goods integer, p_state varchar, p_qty numeric)
returns numeric
language plpgsql stable
as $$
declare
    v numeric;
begin
    select AvePrice into v from StoreGoodsShu
     where StoreID = p_store and GoodsCode = p_goods and GoodsState = p_state;
    return coalesce(v, 0);
end
$$;

-- Stock free for delivery and for installation dispatch: the balance, until
-- the dispatch work deducts what it has dispatched.
create or replace function fn_StoreNumber_SH(p_store integer, p_goods integer, p_state varchar)
returns numeric
language sql stable
as $$
    select fn_StoreNumber_DQ(p_store, p_goods, p_state)
$$;

create or replace function fn_StoreNumber_AZ(p_store integer, p_goods integer, p_state varchar)
returns numeric
language sql stable
as $$
    select fn_StoreNumber_DQ(p_store, p_goods, p_state)
$$;

-- Documents already stored take their effect now.
select rebuild_storegoodsshu();
