-- Stock free for delivery dispatch takes a document to leave out (the one
-- under test): the function of three arguments gives way to the one
-- warehouse/sql/0014_dispatch_stock_until_approved.sql defines, which holds
-- every document on its way out of the store whatever its kind.
drop function if exists fn_StoreNumber_SH(integer, integer, varchar);
