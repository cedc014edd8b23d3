-- The line dialogs' drop-down search looks for typed text inside goods
-- numbers, names, models, factory codes and styles (ILIKE '%text%').
-- Trigram indexes answer it without reading every goods row once the text
-- has three characters.  pg_trgm is a trusted extension: the database owner
-- creates it.
create extension if not exists pg_trgm;

create index if not exists goodsinfolist_selfcode_trgm on GoodsInfoList using gin ((SelfCode::text) gin_trgm_ops);
create index if not exists goodsinfolist_goodsname_trgm on GoodsInfoList using gin (GoodsName gin_trgm_ops);
create index if not exists goodsinfolist_model_trgm on GoodsInfoList using gin (Model gin_trgm_ops);
create index if not exists goodsinfolist_chucangcode_trgm on GoodsInfoList using gin (ChucangCode gin_trgm_ops);
create index if not exists goodsinfolist_style_trgm on GoodsInfoList using gin (Style gin_trgm_ops);
