-- Tables of the telephone exchange's database, applied to the database selected by the loader
-- (the program addresses it with the configured name, default "netphone").

-- Orders queued for the exchange. The exchange's own key is the file name; `id` is a
-- surrogate the program never reads.
CREATE TABLE sgnf (
  id INT NOT NULL AUTO_INCREMENT,
  datum DATETIME NULL DEFAULT NULL,
  filename VARCHAR(7) NULL DEFAULT NULL,
  file_content MEDIUMTEXT NULL DEFAULT NULL,
  PRIMARY KEY (id),
  KEY ix_sgnf_filename (filename)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Its auto-increment id numbers the orders.
CREATE TABLE sgnf_log (
  id INT NOT NULL AUTO_INCREMENT,
  `date` DATETIME NULL DEFAULT NULL,
  msg TEXT NULL DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE hotlimit (
  id INT NOT NULL AUTO_INCREMENT,
  phone_num VARCHAR(20) NULL DEFAULT NULL,
  PRIMARY KEY (id),
  KEY ix_hotlimit_phone (phone_num)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE lm_data (
  id INT NOT NULL AUTO_INCREMENT,
  phone_num VARCHAR(20) NULL DEFAULT NULL,
  osszeg DECIMAL(12,2) NULL DEFAULT 0,
  PRIMARY KEY (id),
  KEY ix_lm_data_phone (phone_num)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE cdr_datas (
  id INT NOT NULL AUTO_INCREMENT,
  caller VARCHAR(30) NULL DEFAULT NULL,
  called VARCHAR(30) NULL DEFAULT NULL,
  `date` DATE NULL DEFAULT NULL,
  `time` TIME NULL DEFAULT NULL,
  call_type VARCHAR(30) NULL DEFAULT NULL,
  durration INT NULL DEFAULT 0,
  amount DECIMAL(12,4) NULL DEFAULT 0,
  fixed_amount DECIMAL(12,4) NULL DEFAULT 0,
  currency VARCHAR(5) NULL DEFAULT NULL,
  period_id VARCHAR(2) NULL DEFAULT NULL,
  PRIMARY KEY (id),
  KEY ix_cdr_caller (caller, `date`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE nfsg (
  id INT NOT NULL AUTO_INCREMENT,
  file_type INT NULL DEFAULT NULL,
  datum DATETIME NULL DEFAULT NULL,
  file_content MEDIUMTEXT NULL DEFAULT NULL,
  PRIMARY KEY (id),
  KEY ix_nfsg_type (file_type, datum)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
