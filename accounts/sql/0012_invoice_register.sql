-- The invoice register: every column of an invoice beside the key, state
-- and print columns the journal's script gave it.
update FinInvoiceInOut set InOutFlags = 0 where InOutFlags is null;
alter table FinInvoiceInOut alter column InOutFlags set default 0;
alter table FinInvoiceInOut alter column InOutFlags set not null;
alter table FinInvoiceInOut add column if not exists InvoiceCode varchar(60);
alter table FinInvoiceInOut add column if not exists InvoiceDate timestamp;
alter table FinInvoiceInOut add column if not exists InvoiceType integer not null default 0
    check (InvoiceType in (0, 1, 2));
alter table FinInvoiceInOut add column if not exists InvoiceInout integer not null default 1
    check (InvoiceInout in (0, 1));
alter table FinInvoiceInOut add column if not exists Summary varchar(60);
alter table FinInvoiceInOut add column if not exists ClientID integer references ClientInfo (ClientID);
alter table FinInvoiceInOut add column if not exists YewuCode varchar(60);
alter table FinInvoiceInOut add column if not exists UserName varchar(60);
alter table FinInvoiceInOut add column if not exists SumMoneys numeric(18,4);
alter table FinInvoiceInOut add column if not exists Notes varchar(200);
alter table FinInvoiceInOut add column if not exists DepartID integer references Department (DepartID);
alter table FinInvoiceInOut add column if not exists InputMan varchar(20);
alter table FinInvoiceInOut add column if not exists InputDate timestamp default localtimestamp;
alter table FinInvoiceInOut add column if not exists DuizhangMan varchar(20);
alter table FinInvoiceInOut add column if not exists DuizhangDate timestamp;
alter table FinInvoiceInOut add column if not exists ZuofeiMan varchar(20);
alter table FinInvoiceInOut add column if not exists ZuofeiDate timestamp;
alter table FinInvoiceInOut add column if not exists msgflag integer default 0;

-- one invoice per number, compared trimmed and without letter case
create unique index if not exists fininvoiceinout_code on FinInvoiceInOut (lower(trim(InvoiceCode)));
create index if not exists fininvoiceinout_invoice_date on FinInvoiceInOut (InvoiceDate);
create index if not exists fininvoiceinout_input_date on FinInvoiceInOut (InputDate);
create index if not exists fininvoiceinout_print_date on FinInvoiceInOut (PrintDate);
create index if not exists fininvoiceinout_reconciled on FinInvoiceInOut (DuizhangDate);
create index if not exists fininvoiceinout_void on FinInvoiceInOut (ZuofeiDate);
create index if not exists fininvoiceinout_input_man on FinInvoiceInOut (InputMan);
create index if not exists fininvoiceinout_depart on FinInvoiceInOut (DepartID);
create index if not exists fininvoiceinout_client on FinInvoiceInOut (ClientID);
