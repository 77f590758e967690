-- Tables of the working database. Applied to the database selected by the loader; never
-- names a database. Every column can be left out of an INSERT (nullable or defaulted) because
-- the program's statements name only what they fill. Dates arrive as 'yyyy.mm.dd' text, which
-- DATE and DATETIME columns accept.

-- ---------------------------------------------------------------- core

CREATE TABLE users (
  id INT NOT NULL AUTO_INCREMENT,
  usernev VARCHAR(30) NULL DEFAULT NULL,
  jelszo VARCHAR(128) NULL DEFAULT NULL,
  sha512 VARCHAR(128) NULL DEFAULT NULL,
  teljesnev VARCHAR(30) NULL DEFAULT NULL,
  telefonmellek VARCHAR(30) NULL DEFAULT NULL,
  emailcim VARCHAR(30) NULL DEFAULT NULL,
  gepnev VARCHAR(30) NULL DEFAULT NULL,
  jog VARCHAR(30) NULL DEFAULT NULL,
  enabled TINYINT NOT NULL DEFAULT 1,
  admin TINYINT NOT NULL DEFAULT 0,
  pw_update DATE NULL DEFAULT NULL,
  modositva DATETIME NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  UNIQUE KEY ux_users_usernev (usernev)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- `type` defaults to "default": rows the payment imports insert without a type are plain
-- audit entries, never alerts (every type but "default" and "hidden" is an alert).
CREATE TABLE system_events (
  id INT NOT NULL AUTO_INCREMENT,
  `date` DATETIME NULL DEFAULT CURRENT_TIMESTAMP,
  modul VARCHAR(100) NULL DEFAULT NULL,
  msg TEXT NULL DEFAULT NULL,
  `user` VARCHAR(50) NULL DEFAULT NULL,
  -- Written as a quoted text, empty when there is no subscriber: kept as text.
  sub_id VARCHAR(20) NULL DEFAULT NULL,
  `type` VARCHAR(20) NOT NULL DEFAULT 'default',
  resolved DATETIME NULL DEFAULT NULL,
  resolver VARCHAR(50) NULL DEFAULT NULL,
  PRIMARY KEY (id),
  KEY ix_system_events_type (`type`, resolved),
  KEY ix_system_events_sub (sub_id),
  KEY ix_system_events_date (`date`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE rendszer (
  Id INT UNSIGNED NOT NULL AUTO_INCREMENT,
  Csoport SMALLINT NULL DEFAULT NULL,
  Azonositonev VARCHAR(20) NULL DEFAULT NULL,
  Ertek VARCHAR(50) NULL DEFAULT NULL,
  Leiras VARCHAR(30) NULL DEFAULT NULL,
  PRIMARY KEY (Id),
  KEY ix_rendszer_nev (Azonositonev)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- ---------------------------------------------------------------- reference data

CREATE TABLE cities (
  id INT NOT NULL AUTO_INCREMENT,
  name VARCHAR(30) NULL DEFAULT NULL,
  irsz VARCHAR(4) NULL DEFAULT NULL,
  phone_area VARCHAR(2) NULL DEFAULT NULL,
  delivery VARCHAR(20) NULL DEFAULT NULL,
  headstation_id INT NULL DEFAULT 0,
  eco_id INT NULL DEFAULT NULL,
  PRIMARY KEY (id),
  KEY ix_cities_name (name),
  KEY ix_cities_irsz (irsz)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Column order id, name, kozterulet_neve, kozterulet_tipusa: the street editor reads by position.
CREATE TABLE streets (
  id INT NOT NULL AUTO_INCREMENT,
  name VARCHAR(60) NULL DEFAULT NULL,
  kozterulet_neve VARCHAR(30) NULL DEFAULT NULL,
  kozterulet_tipusa VARCHAR(20) NULL DEFAULT NULL,
  PRIMARY KEY (id),
  KEY ix_streets_name (name)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE koztertip (
  ktid INT NOT NULL AUTO_INCREMENT,
  ktnev VARCHAR(20) NULL DEFAULT NULL,
  PRIMARY KEY (ktid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE banks (
  Id INT NOT NULL AUTO_INCREMENT,
  Name VARCHAR(30) NULL DEFAULT NULL,
  Bankszla VARCHAR(30) NULL DEFAULT NULL,
  BankUgiro VARCHAR(20) NULL DEFAULT NULL,
  PRIMARY KEY (Id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE products (
  id INT NOT NULL AUTO_INCREMENT,
  csoport INT NULL DEFAULT NULL,
  nev VARCHAR(100) NULL DEFAULT NULL,
  itj VARCHAR(20) NULL DEFAULT NULL,
  afa INT NULL DEFAULT NULL,
  me VARCHAR(20) NULL DEFAULT NULL,
  ft DECIMAL(12,2) NULL DEFAULT 0,
  status INT NULL DEFAULT 1,
  ext_package VARCHAR(50) NULL DEFAULT NULL,
  akcios_utod_id VARCHAR(50) NULL DEFAULT NULL,
  nice_name VARCHAR(150) NULL DEFAULT NULL,
  comment VARCHAR(150) NULL DEFAULT NULL,
  channels_package_id INT NULL DEFAULT NULL,
  PRIMARY KEY (id),
  KEY ix_products_csoport (csoport),
  KEY ix_products_itj (itj)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Bundle compositions have no key of their own; `id` is a surrogate the program never reads.
CREATE TABLE akcios (
  id INT NOT NULL AUTO_INCREMENT,
  focikk INT NULL DEFAULT NULL,
  cikk INT NULL DEFAULT NULL,
  akcios_kedv DECIMAL(12,2) NULL DEFAULT 0,
  duo_kedv DECIMAL(12,2) NULL DEFAULT 0,
  trio_kedv DECIMAL(12,2) NULL DEFAULT 0,
  PRIMARY KEY (id),
  KEY ix_akcios_focikk (focikk, cikk),
  KEY ix_akcios_cikk (cikk)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Column order id, name, type, rca ... lan: the editor reads by position.
CREATE TABLE digit_types (
  id INT NOT NULL AUTO_INCREMENT,
  name VARCHAR(30) NULL DEFAULT NULL,
  `type` VARCHAR(30) NULL DEFAULT NULL,
  rca VARCHAR(1) NULL DEFAULT '0',
  hdmi VARCHAR(1) NULL DEFAULT '0',
  scart VARCHAR(1) NULL DEFAULT '0',
  usb VARCHAR(1) NULL DEFAULT '0',
  disk VARCHAR(1) NULL DEFAULT '0',
  docsis VARCHAR(1) NULL DEFAULT '0',
  lan VARCHAR(1) NULL DEFAULT '0',
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- ch_date holds the zero date while the device is in stock (the default sql_mode allows it).
CREATE TABLE digits (
  id INT NOT NULL AUTO_INCREMENT,
  digit_type_id INT NULL DEFAULT NULL,
  serial VARCHAR(40) NULL DEFAULT NULL,
  l_mac VARCHAR(20) NULL DEFAULT NULL,
  d_mac VARCHAR(20) NULL DEFAULT NULL,
  ch_date DATETIME NULL DEFAULT '0000-00-00 00:00:00',
  buy_date DATETIME NULL DEFAULT NULL,
  provlocation_id INT NULL DEFAULT 0,
  sub_id INT NULL DEFAULT 0,
  pin VARCHAR(20) NULL DEFAULT NULL,
  PRIMARY KEY (id),
  KEY ix_digits_serial (serial),
  KEY ix_digits_prov (provlocation_id),
  KEY ix_digits_sub (sub_id),
  KEY ix_digits_type (digit_type_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE phones (
  id INT NOT NULL AUTO_INCREMENT,
  telszam VARCHAR(9) NULL DEFAULT NULL,
  szamhordoz VARCHAR(1) NULL DEFAULT 'N',
  status VARCHAR(20) NULL DEFAULT NULL,
  sub_id INT NULL DEFAULT 0,
  provlocation_id INT NULL DEFAULT 0,
  beszerelve DATE NULL DEFAULT NULL,
  kiszerelve DATE NULL DEFAULT NULL,
  jelszo VARCHAR(30) NULL DEFAULT NULL,
  atiranyit VARCHAR(30) NULL DEFAULT NULL,
  elszamolva DATE NULL DEFAULT NULL,
  ftlimit DECIMAL(12,2) NULL DEFAULT 0,
  ftlimit_fix DECIMAL(12,2) NULL DEFAULT 0,
  limitosszeg DECIMAL(12,2) NULL DEFAULT 0,
  limitstatus VARCHAR(20) NULL DEFAULT NULL,
  telkonyv VARCHAR(1) NULL DEFAULT 'N',
  netfone_package VARCHAR(50) NULL DEFAULT NULL,
  -- Supplementary services 1..17 of the line: "1" when switched on.
  vas1 VARCHAR(1) NULL DEFAULT NULL, vas2 VARCHAR(1) NULL DEFAULT NULL,
  vas3 VARCHAR(1) NULL DEFAULT NULL, vas4 VARCHAR(1) NULL DEFAULT NULL,
  vas5 VARCHAR(1) NULL DEFAULT NULL, vas6 VARCHAR(1) NULL DEFAULT NULL,
  vas7 VARCHAR(1) NULL DEFAULT NULL, vas8 VARCHAR(1) NULL DEFAULT NULL,
  vas9 VARCHAR(1) NULL DEFAULT NULL, vas10 VARCHAR(1) NULL DEFAULT NULL,
  vas11 VARCHAR(1) NULL DEFAULT NULL, vas12 VARCHAR(1) NULL DEFAULT NULL,
  vas13 VARCHAR(1) NULL DEFAULT NULL, vas14 VARCHAR(1) NULL DEFAULT NULL,
  vas15 VARCHAR(1) NULL DEFAULT NULL, vas16 VARCHAR(1) NULL DEFAULT NULL,
  vas17 VARCHAR(1) NULL DEFAULT NULL,
  PRIMARY KEY (id),
  KEY ix_phones_telszam (telszam),
  KEY ix_phones_sub (sub_id),
  KEY ix_phones_prov (provlocation_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE provlocations (
  id INT NOT NULL AUTO_INCREMENT,
  sub_id INT NULL DEFAULT NULL,
  provname VARCHAR(100) NULL DEFAULT NULL,
  city_id INT NULL DEFAULT NULL,
  street_id INT NULL DEFAULT NULL,
  hsz VARCHAR(10) NULL DEFAULT NULL,
  oszlop VARCHAR(14) NULL DEFAULT NULL,
  -- 1 while no subscriber row has the id in sub_id; kept by the triggers of main_routines.sql so
  -- that the desk finds such locations (they list first) without reading every location.
  no_sub TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (id),
  KEY ix_provlocations_sub (sub_id),
  KEY ix_provlocations_no_sub (no_sub),
  KEY ix_provlocations_city (city_id, street_id),
  KEY ix_provlocations_street (street_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- ---------------------------------------------------------------- subscribers and services

CREATE TABLE subs (
  id INT NOT NULL AUTO_INCREMENT,
  name VARCHAR(40) NULL DEFAULT NULL,
  name2 VARCHAR(40) NULL DEFAULT NULL,
  city_id INT NULL DEFAULT NULL,
  kerulet VARCHAR(2) NULL DEFAULT NULL,
  street_id INT NULL DEFAULT NULL,
  hazszam VARCHAR(5) NULL DEFAULT NULL,
  epulet VARCHAR(5) NULL DEFAULT NULL,
  lepcsohaz VARCHAR(4) NULL DEFAULT NULL,
  szint VARCHAR(3) NULL DEFAULT NULL,
  ajto VARCHAR(3) NULL DEFAULT NULL,
  hrsz VARCHAR(8) NULL DEFAULT NULL,
  hsz VARCHAR(40) NULL DEFAULT NULL,
  tipus VARCHAR(30) NULL DEFAULT NULL,
  tipus2 VARCHAR(20) NULL DEFAULT NULL,
  fizmod VARCHAR(30) NULL DEFAULT NULL,
  anyanev VARCHAR(30) NULL DEFAULT NULL,
  szulhely VARCHAR(30) NULL DEFAULT NULL,
  szulido DATE NULL DEFAULT NULL,
  szigszam VARCHAR(15) NULL DEFAULT NULL,
  adoszam VARCHAR(15) NULL DEFAULT NULL,
  cegszam VARCHAR(15) NULL DEFAULT NULL,
  tel VARCHAR(25) NULL DEFAULT NULL,
  email VARCHAR(30) NULL DEFAULT NULL,
  bankszla VARCHAR(24) NULL DEFAULT NULL,
  bank_id INT NULL DEFAULT 0,
  ugiro_limit DECIMAL(12,2) NULL DEFAULT 0,
  ugiro_start_date DATE NULL DEFAULT NULL,
  ugiro_end_date DATE NULL DEFAULT NULL,
  nyitoft DECIMAL(12,2) NULL DEFAULT 0,
  szerzdat DATE NULL DEFAULT NULL,
  duma TEXT NULL DEFAULT NULL,
  szla_kezbesites VARCHAR(20) NULL DEFAULT NULL,
  circular_letter VARCHAR(30) NULL DEFAULT NULL,
  fiz_status VARCHAR(1) NULL DEFAULT NULL,
  -- Kept by the triggers of main_routines.sql: "tulfizet", "nem tartozik" or "tartozik".
  ft_status VARCHAR(20) NULL DEFAULT 'nem tartozik',
  aktiv VARCHAR(1) NULL DEFAULT 'U',
  PRIMARY KEY (id),
  -- The desk list reads subscribers in name order and filters on these columns as it goes.
  KEY ix_subs_name_addr (name, city_id, street_id, aktiv, hazszam),
  KEY ix_subs_aktiv_name (aktiv, name, city_id, street_id, hazszam),
  KEY ix_subs_city (city_id, street_id),
  -- The desk's list of one town or street, read in name order.
  KEY ix_subs_city_name (city_id, name),
  KEY ix_subs_street (street_id, name),
  KEY ix_subs_hazszam (hazszam),
  KEY ix_subs_bank (bank_id, aktiv),
  KEY ix_subs_ft_status (ft_status)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Every three-character piece of every subscriber name, with the name: the desk's search for
-- a name part reads, in name order, only the names holding the first piece of the typed text
-- instead of every name before the first match. Kept by the triggers of main_routines.sql.
CREATE TABLE subs_name_grams (
  gram VARCHAR(3) NOT NULL,
  name VARCHAR(40) NOT NULL,
  sub_id INT NOT NULL,
  PRIMARY KEY (gram, name, sub_id),
  KEY ix_subs_name_grams_sub (sub_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE rates (
  id INT NOT NULL AUTO_INCREMENT,
  provlocation_id INT NULL DEFAULT NULL,
  sub_id INT NULL DEFAULT NULL,
  product_id INT NULL DEFAULT NULL,
  db INT NULL DEFAULT 1,
  eft DECIMAL(12,2) NULL DEFAULT 0,
  kezdete DATE NULL DEFAULT NULL,
  lej DATE NULL DEFAULT NULL,
  huseg INT NULL DEFAULT 0,
  huseg_lej DATE NULL DEFAULT NULL,
  comment VARCHAR(150) NULL DEFAULT NULL,
  state VARCHAR(20) NULL DEFAULT NULL,
  modified DATETIME NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY ix_rates_prov (provlocation_id, kezdete, lej),
  KEY ix_rates_sub (sub_id, lej),
  KEY ix_rates_product (product_id, lej)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE subs_searchhistories (
  id INT NOT NULL AUTO_INCREMENT,
  sub_id INT NULL DEFAULT NULL,
  name VARCHAR(30) NULL DEFAULT NULL,
  created DATETIME NULL DEFAULT NULL,
  searched DATETIME NULL DEFAULT NULL,
  PRIMARY KEY (id),
  KEY ix_searchhist_user (name, searched),
  KEY ix_searchhist_sub (sub_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- No key of their own in the program's eyes; `id` is a surrogate.
CREATE TABLE digit_nodes (
  id INT NOT NULL AUTO_INCREMENT,
  sub_id INT NULL DEFAULT NULL,
  provlocation_id INT NULL DEFAULT NULL,
  nodehash VARCHAR(100) NULL DEFAULT NULL,
  PRIMARY KEY (id),
  KEY ix_digit_nodes_prov (provlocation_id),
  KEY ix_digit_nodes_sub (sub_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE digit_states (
  id INT NOT NULL AUTO_INCREMENT,
  provlocation_id INT NULL DEFAULT NULL,
  digit_id INT NULL DEFAULT NULL,
  product_id INT NULL DEFAULT NULL,
  aktiv_date DATETIME NULL DEFAULT NULL,
  state VARCHAR(2) NULL DEFAULT NULL,
  PRIMARY KEY (id),
  KEY ix_digit_states_prov (provlocation_id, digit_id, product_id),
  KEY ix_digit_states_digit (digit_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- ---------------------------------------------------------------- billing

-- `id` must stay the first column: the credit note copies rows positionally (with NULL for
-- `id` and for empty dates). db_time is set by a trigger whatever the insert sends.
CREATE TABLE invoices (
  id INT NOT NULL AUTO_INCREMENT,
  sub_id INT NULL DEFAULT NULL,
  provlocation_id INT NULL DEFAULT NULL,
  product_id INT NULL DEFAULT NULL,
  cikk VARCHAR(255) NULL DEFAULT NULL,
  biz VARCHAR(20) NULL DEFAULT NULL,
  datum DATE NULL DEFAULT NULL,
  db DECIMAL(12,3) NULL DEFAULT 1,
  ft DECIMAL(12,2) NULL DEFAULT 0,
  afa INT NULL DEFAULT NULL,
  megj VARCHAR(100) NULL DEFAULT NULL,
  sztelj DATE NULL DEFAULT NULL,
  szhido DATE NULL DEFAULT NULL,
  fizmod VARCHAR(30) NULL DEFAULT NULL,
  jel VARCHAR(1) NULL DEFAULT NULL,
  tipus VARCHAR(20) NULL DEFAULT NULL,
  storno VARCHAR(1) NULL DEFAULT ' ',
  itj VARCHAR(20) NULL DEFAULT NULL,
  me VARCHAR(20) NULL DEFAULT NULL,
  forras VARCHAR(1) NULL DEFAULT NULL,
  nev VARCHAR(40) NULL DEFAULT NULL,
  nev1 VARCHAR(40) NULL DEFAULT NULL,
  irsz VARCHAR(4) NULL DEFAULT NULL,
  varos VARCHAR(30) NULL DEFAULT NULL,
  kerulet VARCHAR(2) NULL DEFAULT NULL,
  utca VARCHAR(60) NULL DEFAULT NULL,
  hsz VARCHAR(40) NULL DEFAULT NULL,
  kozterulet_neve VARCHAR(30) NULL DEFAULT NULL,
  kozterulet_tipusa VARCHAR(20) NULL DEFAULT NULL,
  hazszam VARCHAR(5) NULL DEFAULT NULL,
  epulet VARCHAR(5) NULL DEFAULT NULL,
  lepcsohaz VARCHAR(4) NULL DEFAULT NULL,
  szint VARCHAR(3) NULL DEFAULT NULL,
  ajto VARCHAR(3) NULL DEFAULT NULL,
  hrsz VARCHAR(8) NULL DEFAULT NULL,
  adoszam VARCHAR(15) NULL DEFAULT NULL,
  create_user VARCHAR(30) NULL DEFAULT NULL,
  comment VARCHAR(150) NULL DEFAULT NULL,
  nyomtatva INT NULL DEFAULT 0,
  kerekites DECIMAL(12,2) NULL DEFAULT 0,
  db_time DATETIME NULL DEFAULT CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY ix_invoices_sub (sub_id, jel, storno, datum, db, ft),
  KEY ix_invoices_biz (biz, jel),
  KEY ix_invoices_datum (datum, jel),
  KEY ix_invoices_pay (sub_id, datum, ft),
  KEY ix_invoices_prov (provlocation_id),
  -- Receipts and invoice lines in number order with what the ledger check sums (ktv-batch
  -- check reads the whole ledger from indexes, never from the rows).
  KEY ix_invoices_jel_biz (jel, biz, sub_id, storno, db, ft, afa, datum, tipus, kerekites)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Closed years: the same columns and keys as invoices.
CREATE TABLE invoices_archive LIKE invoices;

CREATE TABLE invoiceheaders (
  id INT NOT NULL AUTO_INCREMENT,
  sub_id INT NULL DEFAULT NULL,
  bizszam INT NULL DEFAULT NULL,
  megjegyzes VARCHAR(100) NULL DEFAULT NULL,
  telj DATE NULL DEFAULT NULL,
  kelt DATE NULL DEFAULT NULL,
  fizhat DATE NULL DEFAULT NULL,
  nev VARCHAR(40) NULL DEFAULT NULL,
  nev1 VARCHAR(40) NULL DEFAULT NULL,
  irsz VARCHAR(4) NULL DEFAULT NULL,
  varos VARCHAR(30) NULL DEFAULT NULL,
  kozterulet_neve VARCHAR(30) NULL DEFAULT NULL,
  kozterulet_tipusa VARCHAR(20) NULL DEFAULT NULL,
  hazszam VARCHAR(5) NULL DEFAULT NULL,
  epulet VARCHAR(5) NULL DEFAULT NULL,
  lepcsohaz VARCHAR(4) NULL DEFAULT NULL,
  szint VARCHAR(3) NULL DEFAULT NULL,
  ajto VARCHAR(3) NULL DEFAULT NULL,
  hrsz VARCHAR(8) NULL DEFAULT NULL,
  adoszam VARCHAR(15) NULL DEFAULT NULL,
  fizmod VARCHAR(30) NULL DEFAULT NULL,
  storno VARCHAR(1) NULL DEFAULT ' ',
  jel VARCHAR(1) NULL DEFAULT 'S',
  tipus VARCHAR(20) NULL DEFAULT NULL,
  nyomtatva INT NULL DEFAULT 0,
  db DECIMAL(12,3) NULL DEFAULT 0,
  netto DECIMAL(14,2) NULL DEFAULT 0,
  brutto DECIMAL(14,2) NULL DEFAULT 0,
  finished TINYINT NULL DEFAULT 0,
  create_user VARCHAR(30) NULL DEFAULT NULL,
  created DATETIME NULL DEFAULT NULL,
  madetype VARCHAR(20) NULL DEFAULT NULL,
  cities_for_invoices_id INT NULL DEFAULT 0,
  szla_kezbesites VARCHAR(20) NULL DEFAULT NULL,
  keszites_mod VARCHAR(20) NULL DEFAULT NULL,
  PRIMARY KEY (id),
  -- With the columns the ledger check compares with the lines.
  KEY ix_invoiceheaders_biz (bizszam, jel, sub_id, storno, finished, db, netto, brutto),
  KEY ix_invoiceheaders_sub (sub_id, kelt),
  KEY ix_invoiceheaders_batch (cities_for_invoices_id, szla_kezbesites),
  -- The billing run's "already invoiced in this batch" look-up.
  KEY ix_invoiceheaders_batch_sub (cities_for_invoices_id, sub_id, tipus, szla_kezbesites),
  KEY ix_invoiceheaders_kelt (kelt)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE cities_for_invoices (
  id INT NOT NULL AUTO_INCREMENT,
  city_id INT NULL DEFAULT 0,
  `year` INT NULL DEFAULT NULL,
  `month` INT NULL DEFAULT NULL,
  status INT NULL DEFAULT 0,
  count_subs INT NULL DEFAULT 0,
  count_invoices INT NULL DEFAULT 0,
  count_invoice_errors INT NULL DEFAULT 0,
  count_status_A INT NULL DEFAULT 0,
  count_status_M INT NULL DEFAULT 0,
  count_status_S INT NULL DEFAULT 0,
  count_status_L INT NULL DEFAULT 0,
  count_inv_dijbeszedo INT NULL DEFAULT 0,
  count_inv_kihordo INT NULL DEFAULT 0,
  count_inv_posta INT NULL DEFAULT 0,
  count_inv_email INT NULL DEFAULT 0,
  count_inv_egyeb INT NULL DEFAULT 0,
  count_inv_reszletes INT NULL DEFAULT 0,
  count_inv_plusz1 INT NULL DEFAULT 0,
  count_inv_plusz2 INT NULL DEFAULT 0,
  count_inv_sargacsekk INT NULL DEFAULT 0,
  count_prn_dijbeszedo INT NULL DEFAULT 0,
  count_prn_kihordo INT NULL DEFAULT 0,
  count_prn_posta INT NULL DEFAULT 0,
  count_prn_email INT NULL DEFAULT 0,
  count_prn_egyeb INT NULL DEFAULT 0,
  count_prn_reszletes INT NULL DEFAULT 0,
  count_prn_plusz1 INT NULL DEFAULT 0,
  count_prn_plusz2 INT NULL DEFAULT 0,
  count_prn_sargacsekk INT NULL DEFAULT 0,
  count_prn_jovairtak INT NULL DEFAULT 0,
  count_prn_csopszlazva INT NULL DEFAULT 0,
  invoiceheader_count INT NULL DEFAULT 0,
  szamlak MEDIUMTEXT NULL DEFAULT NULL,
  jovairtak MEDIUMTEXT NULL DEFAULT NULL,
  to_print TINYINT NULL DEFAULT 0,
  created DATETIME NULL DEFAULT CURRENT_TIMESTAMP,
  -- The run working on a pending batch (host/pid/tag) and its last sign of life: a batch is
  -- run by one workstation at a time, and a run that died can be taken over.
  run_owner VARCHAR(120) NULL DEFAULT NULL,
  run_heartbeat DATETIME NULL DEFAULT NULL,
  -- A town has at most one batch per month (correction and credit batches have no town).
  town_key INT AS (IF(city_id > 0, city_id, NULL)) PERSISTENT,
  PRIMARY KEY (id),
  UNIQUE KEY ux_cfi_town_month (`year`, `month`, town_key),
  KEY ix_cfi_period (`year`, `month`, city_id),
  KEY ix_cfi_city (city_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE nf_invoices (
  id INT NOT NULL AUTO_INCREMENT,
  sub_id INT NULL DEFAULT NULL,
  provlocation_id INT NULL DEFAULT NULL,
  a_number VARCHAR(20) NULL DEFAULT NULL,
  description VARCHAR(150) NULL DEFAULT NULL,
  quantity DECIMAL(14,3) NULL DEFAULT 0,
  unit_price DECIMAL(12,4) NULL DEFAULT 0,
  netto DECIMAL(12,2) NULL DEFAULT 0,
  vat_key VARCHAR(10) NULL DEFAULT NULL,
  szj_num VARCHAR(20) NULL DEFAULT NULL,
  date_from DATE NULL DEFAULT NULL,
  date_to DATE NULL DEFAULT NULL,
  invoice_group_1 VARCHAR(10) NULL DEFAULT NULL,
  tariff_package VARCHAR(50) NULL DEFAULT NULL,
  szlazva VARCHAR(1) NULL DEFAULT NULL,
  invoice_biz VARCHAR(20) NULL DEFAULT NULL,
  PRIMARY KEY (id),
  KEY ix_nf_invoices_sub (sub_id, szlazva),
  KEY ix_nf_invoices_biz (invoice_biz)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- ---------------------------------------------------------------- payments

CREATE TABLE bank_deposits (
  id INT NOT NULL AUTO_INCREMENT,
  stm_record_id VARCHAR(30) NULL DEFAULT NULL,
  bank_id INT NULL DEFAULT NULL,
  bank VARCHAR(30) NULL DEFAULT NULL,
  csvrecord TEXT NULL DEFAULT NULL,
  filename VARCHAR(255) NULL DEFAULT NULL,
  hash VARCHAR(32) NULL DEFAULT NULL,
  created DATETIME NULL DEFAULT CURRENT_TIMESTAMP,
  status VARCHAR(30) NULL DEFAULT 'new',
  sub_id INT NULL DEFAULT 0,
  amount DECIMAL(12,2) NULL DEFAULT 0,
  deposit_date DATE NULL DEFAULT NULL,
  creator VARCHAR(30) NULL DEFAULT NULL,
  invoice_id INT NULL DEFAULT NULL,
  biz VARCHAR(20) NULL DEFAULT NULL,
  invoice_insert_date DATE NULL DEFAULT NULL,
  comment VARCHAR(255) NULL DEFAULT NULL,
  PRIMARY KEY (id),
  KEY ix_bank_deposits_hash (hash),
  KEY ix_bank_deposits_stm (stm_record_id),
  KEY ix_bank_deposits_status (status, created),
  KEY ix_bank_deposits_sub (sub_id, status),
  KEY ix_bank_deposits_invoice (invoice_id),
  KEY ix_bank_deposits_date (deposit_date)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- ---------------------------------------------------------------- collections and work sheets

CREATE TABLE events (
  id INT NOT NULL AUTO_INCREMENT,
  sub_id INT NULL DEFAULT NULL,
  provlocation_id INT NULL DEFAULT NULL,
  product_id INT NULL DEFAULT 0,
  datum DATE NULL DEFAULT NULL,
  ora VARCHAR(8) NULL DEFAULT NULL,
  panasz VARCHAR(60) NULL DEFAULT NULL,
  panaszkat VARCHAR(60) NULL DEFAULT NULL,
  hibaleir TEXT NULL DEFAULT NULL,
  -- A clerk types at most 40 characters a line; a loyalty work order lists one change per
  -- service code in a line.
  c1 VARCHAR(500) NULL DEFAULT NULL,
  c2 VARCHAR(500) NULL DEFAULT NULL,
  c3 VARCHAR(500) NULL DEFAULT NULL,
  felv VARCHAR(40) NULL DEFAULT NULL,
  othon VARCHAR(40) NULL DEFAULT NULL,
  kiszal DATE NULL DEFAULT NULL,
  kiszalora VARCHAR(8) NULL DEFAULT NULL,
  szerelo VARCHAR(40) NULL DEFAULT NULL,
  elhar DATE NULL DEFAULT NULL,
  elharora VARCHAR(8) NULL DEFAULT NULL,
  elharleir TEXT NULL DEFAULT NULL,
  c4 VARCHAR(100) NULL DEFAULT NULL,
  c5 VARCHAR(100) NULL DEFAULT NULL,
  c6 VARCHAR(100) NULL DEFAULT NULL,
  c7 VARCHAR(20) NULL DEFAULT NULL,
  ertdat DATE NULL DEFAULT NULL,
  ertora VARCHAR(8) NULL DEFAULT NULL,
  jogos VARCHAR(1) NULL DEFAULT NULL,
  PRIMARY KEY (id),
  KEY ix_events_sub (sub_id, datum),
  KEY ix_events_open (elhar),
  KEY ix_events_kat (panaszkat, datum)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- toke, behajtott_ft and behajtandoFT are computed by triggers (main_routines.sql).
CREATE TABLE recuperations (
  id INT NOT NULL AUTO_INCREMENT,
  sub_id INT NULL DEFAULT NULL,
  datum DATE NULL DEFAULT NULL,
  name VARCHAR(100) NULL DEFAULT NULL,
  irsz VARCHAR(4) NULL DEFAULT NULL,
  city VARCHAR(30) NULL DEFAULT NULL,
  address VARCHAR(100) NULL DEFAULT NULL,
  tel VARCHAR(25) NULL DEFAULT NULL,
  egyenleg DECIMAL(12,2) NULL DEFAULT 0,
  akcios_kedvezmeny DECIMAL(12,2) NULL DEFAULT 0,
  eszkoz_ara DECIMAL(12,2) NULL DEFAULT 0,
  kezelesi_ktg DECIMAL(12,2) NULL DEFAULT 0,
  kamat DECIMAL(12,2) NULL DEFAULT 0,
  toke DECIMAL(12,2) NULL DEFAULT 0,
  behajtott_ft DECIMAL(12,2) NULL DEFAULT 0,
  behajtandoFT DECIMAL(12,2) NULL DEFAULT 0,
  eszkoz_tipusa VARCHAR(100) NULL DEFAULT NULL,
  eszkoz_azonositoja VARCHAR(100) NULL DEFAULT NULL,
  eszkoz_tartozeka VARCHAR(100) NULL DEFAULT NULL,
  kulso_id VARCHAR(50) NULL DEFAULT NULL,
  megjegyzes TEXT NULL DEFAULT NULL,
  status VARCHAR(20) NULL DEFAULT NULL,
  deleted TINYINT NULL DEFAULT 0,
  tmp VARCHAR(20) NULL DEFAULT NULL,
  PRIMARY KEY (id),
  KEY ix_recuperations_sub (sub_id, datum),
  KEY ix_recuperations_status (status),
  KEY ix_recuperations_city (city, address)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE campaigns (
  id INT NOT NULL AUTO_INCREMENT,
  campaign_id VARCHAR(50) NULL DEFAULT NULL,
  sub_id INT NULL DEFAULT NULL,
  sub_name VARCHAR(100) NULL DEFAULT NULL,
  city_irsz VARCHAR(4) NULL DEFAULT NULL,
  city_name VARCHAR(30) NULL DEFAULT NULL,
  street_name VARCHAR(60) NULL DEFAULT NULL,
  sub_hsz VARCHAR(40) NULL DEFAULT NULL,
  sub_hsz_num VARCHAR(10) NULL DEFAULT NULL,
  -- The whole phone text of the member: own lines and the ticketing phone book.
  sub_tel TEXT NULL DEFAULT NULL,
  sub_email VARCHAR(60) NULL DEFAULT NULL,
  sub_tipus VARCHAR(30) NULL DEFAULT NULL,
  korlevel_tipus VARCHAR(30) NULL DEFAULT NULL,
  akcio_name VARCHAR(150) NULL DEFAULT NULL,
  kezdete DATE NULL DEFAULT NULL,
  lej DATE NULL DEFAULT NULL,
  meglevo_csomag_neve TEXT NULL DEFAULT NULL,
  created DATETIME NULL DEFAULT CURRENT_TIMESTAMP,
  to_export_csv TINYINT NULL DEFAULT 0,
  exported_to_csv INT NULL DEFAULT 0,
  exported_to_csv_datetime DATETIME NULL DEFAULT NULL,
  processed INT NULL DEFAULT 0,
  processed_datetime DATETIME NULL DEFAULT NULL,
  processed_user VARCHAR(30) NULL DEFAULT NULL,
  locked TINYINT NULL DEFAULT 0,
  locked_user VARCHAR(30) NULL DEFAULT NULL,
  event_id INT NULL DEFAULT NULL,
  nyomtatva INT NULL DEFAULT 0,
  hibasnak_jelolve INT NULL DEFAULT 0,
  barcode VARCHAR(50) NULL DEFAULT NULL,
  csv TEXT NULL DEFAULT NULL,
  Error TINYINT NULL DEFAULT 0,
  cError TEXT NULL DEFAULT NULL,
  import_datetime DATETIME NULL DEFAULT NULL,
  document_type_id INT NULL DEFAULT NULL,
  TvAD VARCHAR(20) NULL DEFAULT NULL,
  TvBeallitas VARCHAR(20) NULL DEFAULT NULL,
  TvAkcioNelkul VARCHAR(20) NULL DEFAULT NULL,
  TvAkcios VARCHAR(20) NULL DEFAULT NULL,
  PluszHD1 VARCHAR(20) NULL DEFAULT NULL,
  PluszHD2 VARCHAR(20) NULL DEFAULT NULL,
  InternetAkcioNelkul VARCHAR(20) NULL DEFAULT NULL,
  InternetAkcios VARCHAR(20) NULL DEFAULT NULL,
  Telefon VARCHAR(20) NULL DEFAULT NULL,
  MaxiAkcio VARCHAR(20) NULL DEFAULT NULL,
  cbAkcioNelkulKtvNelkulNetMini TINYINT NULL DEFAULT 0,
  cbAkcioNelkulKtvNelkulNetMidi TINYINT NULL DEFAULT 0,
  cbAkcioNelkulKtvNelkulNetMaxi TINYINT NULL DEFAULT 0,
  cbAkcioNelkulKtvNelkulNetExtra TINYINT NULL DEFAULT 0,
  cbAkciosKtvNelkulNetMini TINYINT NULL DEFAULT 0,
  cbAkciosKtvNelkulNetMidi TINYINT NULL DEFAULT 0,
  cbAkciosKtvNelkulNetMaxi TINYINT NULL DEFAULT 0,
  cbAkciosKtvNelkulNetExtra TINYINT NULL DEFAULT 0,
  cbAkciosKtvNelkulTelefonszolgaltatas TINYINT NULL DEFAULT 0,
  cbTvAnalog TINYINT NULL DEFAULT 0,
  cbTvDigitalis TINYINT NULL DEFAULT 0,
  cbTvBeallitastKer TINYINT NULL DEFAULT 0,
  cbTvBeallitastNemKer TINYINT NULL DEFAULT 0,
  cbTvMiniAlapCsomagAkcioNelkul TINYINT NULL DEFAULT 0,
  cbTvCsaladiCsomagAkcioNelkul TINYINT NULL DEFAULT 0,
  cbTvBovitettCsomagAkcioNelkul TINYINT NULL DEFAULT 0,
  cbTvMiniAlapCsomagAkcios TINYINT NULL DEFAULT 0,
  cbTvCsaladiCsomagAkcios TINYINT NULL DEFAULT 0,
  cbTvBovitettCsomagAkcios TINYINT NULL DEFAULT 0,
  cbPluszHDCsomag1 TINYINT NULL DEFAULT 0,
  cbPluszHDCsomag2 TINYINT NULL DEFAULT 0,
  cbInternetMiniCsomagAkcioNelkul TINYINT NULL DEFAULT 0,
  cbInternetMidiCsomagAkcioNelkul TINYINT NULL DEFAULT 0,
  cbInternetMaxiCsomagAkcioNelkul TINYINT NULL DEFAULT 0,
  cbInternetExtraCsomagAkcioNelkul TINYINT NULL DEFAULT 0,
  cbInternetMiniCsomagAkcios TINYINT NULL DEFAULT 0,
  cbInternetMidiCsomagAkcios TINYINT NULL DEFAULT 0,
  cbInternetMaxiCsomagAkcios TINYINT NULL DEFAULT 0,
  cbInternetExtraCsomagAkcios TINYINT NULL DEFAULT 0,
  cbTelefonSolo TINYINT NULL DEFAULT 0,
  cbTelefonDuo TINYINT NULL DEFAULT 0,
  cbTelefonLebeszelheto1200 TINYINT NULL DEFAULT 0,
  cbTelefonCsevely TINYINT NULL DEFAULT 0,
  cbTelefonExtraCsevely TINYINT NULL DEFAULT 0,
  cbMaxiAkcioMaxiDuo TINYINT NULL DEFAULT 0,
  cbMaxiAkcioMaxiKombo TINYINT NULL DEFAULT 0,
  cbMaxiAkcioMaxiTrio1 TINYINT NULL DEFAULT 0,
  cbMaxiAkcioMaxiTrio2 TINYINT NULL DEFAULT 0,
  cbExtraAkcioMaxiDuo TINYINT NULL DEFAULT 0,
  cbExtraAkcioMaxiKombo TINYINT NULL DEFAULT 0,
  cbExtraAkcioMaxiTrio1 TINYINT NULL DEFAULT 0,
  cbExtraAkcioMaxiTrio2 TINYINT NULL DEFAULT 0,
  PRIMARY KEY (id),
  KEY ix_campaigns_sub (sub_id, processed),
  KEY ix_campaigns_campaign (campaign_id),
  KEY ix_campaigns_barcode (barcode)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE campaign_descr (
  id INT NOT NULL AUTO_INCREMENT,
  campaign_id INT NULL DEFAULT NULL,
  field VARCHAR(60) NULL DEFAULT NULL,
  new_id VARCHAR(100) NULL DEFAULT NULL,
  PRIMARY KEY (id),
  KEY ix_campaign_descr (campaign_id, field)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE product_descs (
  id INT NOT NULL AUTO_INCREMENT,
  product_id INT NULL DEFAULT NULL,
  name VARCHAR(150) NULL DEFAULT NULL,
  PRIMARY KEY (id),
  KEY ix_product_descs (product_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- ---------------------------------------------------------------- reports and telephone

CREATE TABLE products_detail (
  id INT NOT NULL AUTO_INCREMENT,
  cikk_id INT NULL DEFAULT NULL,
  al_cikk_id INT NULL DEFAULT NULL,
  PRIMARY KEY (id),
  KEY ix_products_detail (cikk_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE ksa_logs (
  id INT NOT NULL AUTO_INCREMENT,
  provlocation_id INT NULL DEFAULT NULL,
  server VARCHAR(255) NULL DEFAULT NULL,
  action VARCHAR(50) NULL DEFAULT NULL,
  req_id VARCHAR(30) NULL DEFAULT NULL,
  telszam VARCHAR(20) NULL DEFAULT NULL,
  status VARCHAR(20) NULL DEFAULT '0',
  varos VARCHAR(30) NULL DEFAULT NULL,
  kozterulet_neve VARCHAR(60) NULL DEFAULT NULL,
  kozterulet_tipusa VARCHAR(20) NULL DEFAULT NULL,
  hsz VARCHAR(40) NULL DEFAULT NULL,
  emelet_ajto VARCHAR(20) NULL DEFAULT NULL,
  postcode VARCHAR(10) NULL DEFAULT NULL,
  comment TEXT NULL DEFAULT NULL,
  send MEDIUMTEXT NULL DEFAULT NULL,
  response MEDIUMTEXT NULL DEFAULT NULL,
  created DATETIME NULL DEFAULT CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY ix_ksa_logs_telszam (telszam),
  KEY ix_ksa_logs_prov (provlocation_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
