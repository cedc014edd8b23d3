-- The staff of a service order are existing persons (see masterdata 0011).
alter table FixRepInfo_Penson
    add constraint fixrepinfo_penson_person_fk foreign key (C_code) references DepartPeson (C_code) not valid;
select validate_key_when_clean('fixrepinfo_penson', 'fixrepinfo_penson_person_fk');
