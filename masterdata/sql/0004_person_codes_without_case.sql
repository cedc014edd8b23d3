-- Person codes (the operator ids of the login) compare without letter case.
alter table DepartPeson alter column C_code type citext20;
alter table DataGuanxia alter column C_code type citext20;
