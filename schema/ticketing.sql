-- The part of the ticketing system's database that this program reads and writes, applied to
-- the database selected by the loader (its name comes from ktv.ini or --ticket-database).

CREATE TABLE tickets (
  id INT NOT NULL AUTO_INCREMENT,
  name VARCHAR(255) NULL DEFAULT NULL,
  customer_id INT NULL DEFAULT NULL,
  owner_id INT NULL DEFAULT NULL,
  opener_id INT NULL DEFAULT NULL,
  queue_id INT NULL DEFAULT NULL,
  ticket_state_id INT NULL DEFAULT NULL,
  create_time DATETIME NULL DEFAULT NULL,
  close_time DATETIME NULL DEFAULT NULL,
  PRIMARY KEY (id),
  KEY ix_tickets_customer (customer_id, create_time)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The ticketing system's own users (not the program's `users`).
CREATE TABLE users (
  id INT NOT NULL AUTO_INCREMENT,
  name VARCHAR(100) NULL DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE queues (
  id INT NOT NULL AUTO_INCREMENT,
  name VARCHAR(100) NULL DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE ticket_states (
  id INT NOT NULL AUTO_INCREMENT,
  name VARCHAR(100) NULL DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE tickets_services (
  ticket_id INT NOT NULL,
  service_id INT NOT NULL,
  PRIMARY KEY (ticket_id, service_id),
  KEY ix_tickets_services_service (service_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE services (
  id INT NOT NULL AUTO_INCREMENT,
  name VARCHAR(100) NULL DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE phonebooks (
  id INT NOT NULL AUTO_INCREMENT,
  customer_id INT NULL DEFAULT NULL,
  phone VARCHAR(30) NULL DEFAULT NULL,
  Name VARCHAR(100) NULL DEFAULT NULL,
  `date` DATETIME NULL DEFAULT NULL,
  lastcall DATETIME NULL DEFAULT NULL,
  PRIMARY KEY (id),
  KEY ix_phonebooks_customer (customer_id),
  KEY ix_phonebooks_phone (phone)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
