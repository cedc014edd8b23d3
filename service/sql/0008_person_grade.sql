-- The grade of a technician, shown with an order's staff.
alter table DepartPeson add column if not exists JsDengji varchar(20);
