-- Stored functions, procedures and triggers of the working database.
-- Stored programs sit between "DELIMITER $$" and "DELIMITER ;" (the mariadb client's own
-- convention, which the schema loader follows too).
--
-- Sign convention everywhere: a balance is positive for an overpayment, negative for a debt.

DELIMITER $$

-- Movement of a subscriber's ledger: live payments minus live invoice amounts, over `invoices`
-- only (closed years in invoices_archive are carried in subs.nyitoft). Payments count their
-- `ft` (one receipt row per payment), invoice lines `db` x `ft` (credit notes have negative
-- quantities). A row counts unless its storno flag is "F"; an empty ledger gives 0.
CREATE FUNCTION F_egyenleg_mozgas(p_sub_id INT) RETURNS DECIMAL(14,2)
  READS SQL DATA
BEGIN
  DECLARE v_paid DECIMAL(14,2);
  DECLARE v_invoiced DECIMAL(14,2);
  SELECT IFNULL(SUM(ft), 0) INTO v_paid FROM invoices
   WHERE sub_id = p_sub_id AND jel = 'B' AND IFNULL(storno, '') <> 'F';
  SELECT IFNULL(SUM(db * ft), 0) INTO v_invoiced FROM invoices
   WHERE sub_id = p_sub_id AND jel = 'S' AND IFNULL(storno, '') <> 'F';
  RETURN v_paid - v_invoiced;
END$$

-- The subscriber's balance in forints: opening amount + live payments - live invoice amounts.
-- Positive = overpayment. An unknown subscriber gives the movement alone (0 for no rows).
CREATE FUNCTION F_Egyenleg(p_sub_id INT) RETURNS DECIMAL(14,2)
  READS SQL DATA
BEGIN
  DECLARE v_open DECIMAL(14,2) DEFAULT 0;
  SELECT IFNULL(nyitoft, 0) INTO v_open FROM subs WHERE id = p_sub_id LIMIT 1;
  RETURN IFNULL(v_open, 0) + F_egyenleg_mozgas(p_sub_id);
END$$

-- Debt state text of a balance, compared in whole forints: "tulfizet" (overpaid),
-- "nem tartozik" (exactly settled) or "tartozik" (owes).
CREATE FUNCTION F_ft_status(p_balance DECIMAL(14,2)) RETURNS VARCHAR(20)
  DETERMINISTIC NO SQL
BEGIN
  IF ROUND(IFNULL(p_balance, 0), 0) > 0 THEN RETURN 'tulfizet'; END IF;
  IF ROUND(IFNULL(p_balance, 0), 0) = 0 THEN RETURN 'nem tartozik'; END IF;
  RETURN 'tartozik';
END$$

-- How many components of a bundle a service location holds today: the number of distinct
-- component products (`akcios.cikk` of the bundle) with a current rate on the location
-- (kezdete on or before today, lej after today, the rule of the fee collection). The caller
-- maps 0 to no discount, 1 to akcios_kedv, 2 to duo_kedv and 3 or more to trio_kedv.
CREATE FUNCTION F_akcios_csomagok(p_provlocation_id INT, p_bundle_id INT) RETURNS INT
  READS SQL DATA
BEGIN
  DECLARE v_count INT DEFAULT 0;
  SELECT COUNT(DISTINCT a.cikk) INTO v_count
    FROM akcios a
    JOIN rates r ON r.product_id = a.cikk AND r.provlocation_id = p_provlocation_id
   WHERE a.focikk = p_bundle_id AND r.kezdete <= CURDATE() AND r.lej > CURDATE();
  RETURN IFNULL(v_count, 0);
END$$

-- Monthly price of a promotional bundle (group 8) on a service location, for display where a
-- rate of the bundle carries no individual price. The bundle itself is never invoiced; what
-- the subscriber pays for it is the fees of the components the location holds today (their
-- individual price, else the list price, times the quantity) plus one discount per component
-- line, the discount column chosen by F_akcios_csomagok exactly as the fee collection does.
-- A location that holds none of the components gets the bundle's list price.
CREATE FUNCTION F_akcio_kalk2(p_provlocation_id INT, p_bundle_id INT) RETURNS DECIMAL(14,2)
  READS SQL DATA
BEGIN
  DECLARE v_n INT;
  DECLARE v_lines INT DEFAULT 0;
  DECLARE v_sum DECIMAL(14,2) DEFAULT 0;
  DECLARE v_list DECIMAL(14,2) DEFAULT 0;
  SET v_n = F_akcios_csomagok(p_provlocation_id, p_bundle_id);
  SELECT COUNT(*),
         IFNULL(SUM(IF(IFNULL(r.eft, 0) <> 0, r.eft, IFNULL(p.ft, 0)) * IFNULL(r.db, 1)
                    + CASE WHEN v_n = 0 THEN 0
                           WHEN v_n = 1 THEN IFNULL(a.akcios_kedv, 0)
                           WHEN v_n = 2 THEN IFNULL(a.duo_kedv, 0)
                           ELSE IFNULL(a.trio_kedv, 0) END), 0)
    INTO v_lines, v_sum
    FROM akcios a
    JOIN rates r ON r.product_id = a.cikk AND r.provlocation_id = p_provlocation_id
    LEFT JOIN products p ON p.id = r.product_id
   WHERE a.focikk = p_bundle_id AND r.kezdete <= CURDATE() AND r.lej > CURDATE();
  IF v_lines = 0 THEN
    SELECT IFNULL(ft, 0) INTO v_list FROM products WHERE id = p_bundle_id LIMIT 1;
    RETURN IFNULL(v_list, 0);
  END IF;
  RETURN v_sum;
END$$

-- Promotional discount a subscriber has received, as a positive amount: minus the sum of
-- db x ft over the discount lines listed by the debt-recovery discount browser, from both
-- invoices_archive and invoices: live invoice lines with a negative price, other than
-- product 11 (telephone traffic), whose itj does not begin with "SZJ", dated within
-- kezdete..lej of a group-8 rate of the subscriber; a line counts once per such rate.
CREATE FUNCTION F_akcio_igenybevett_kedvezmeny(p_sub_id INT) RETURNS DECIMAL(14,2)
  READS SQL DATA
BEGIN
  DECLARE v_sum DECIMAL(14,2) DEFAULT 0;
  SELECT IFNULL(SUM(x.db * x.ft), 0) INTO v_sum FROM (
      SELECT i.db, i.ft FROM invoices_archive i
        JOIN rates r ON r.sub_id = i.sub_id AND i.datum BETWEEN r.kezdete AND r.lej
        JOIN products p ON p.id = r.product_id AND p.csoport = 8
       WHERE i.sub_id = p_sub_id AND i.jel = 'S' AND IFNULL(i.storno, '') <> 'F' AND i.ft < 0
         AND IFNULL(i.product_id, 0) <> 11 AND IFNULL(i.itj, '') NOT LIKE 'SZJ%'
      UNION ALL
      SELECT i.db, i.ft FROM invoices i
        JOIN rates r ON r.sub_id = i.sub_id AND i.datum BETWEEN r.kezdete AND r.lej
        JOIN products p ON p.id = r.product_id AND p.csoport = 8
       WHERE i.sub_id = p_sub_id AND i.jel = 'S' AND IFNULL(i.storno, '') <> 'F' AND i.ft < 0
         AND IFNULL(i.product_id, 0) <> 11 AND IFNULL(i.itj, '') NOT LIKE 'SZJ%') x;
  RETURN -v_sum;
END$$

-- Brings one subscriber's debt state and recovery cases up to date after a ledger change.
-- A statement that writes invoices while reading subs or recuperations (INSERT ... SELECT
-- FROM subs) may not update those tables from a trigger (error 1442); the handler lets such
-- a statement through and the state is caught up by the next change or by
-- P_ft_status_frissites().
CREATE PROCEDURE P_ledger_changed(IN p_sub_id INT)
  MODIFIES SQL DATA
BEGIN
  DECLARE CONTINUE HANDLER FOR 1442 BEGIN END;
  IF p_sub_id IS NOT NULL THEN
    UPDATE subs SET ft_status = F_ft_status(IFNULL(nyitoft, 0) + F_egyenleg_mozgas(p_sub_id))
     WHERE id = p_sub_id;
    -- The BEFORE UPDATE trigger of recuperations recomputes the recovered amounts.
    UPDATE recuperations SET behajtott_ft = behajtott_ft WHERE sub_id = p_sub_id;
  END IF;
END$$

-- Set-based refresh of every subscriber's debt state and every recovery case: after a bulk
-- load that ran with @ktv_bulk_load = 1, or as a nightly job.
CREATE PROCEDURE P_ft_status_frissites()
  MODIFIES SQL DATA
BEGIN
  UPDATE subs s
    LEFT JOIN (SELECT sub_id,
                      SUM(CASE WHEN jel = 'B' THEN ft ELSE -(db * ft) END) AS mozgas
                 FROM invoices
                WHERE jel IN ('S', 'B') AND IFNULL(storno, '') <> 'F'
                GROUP BY sub_id) m ON m.sub_id = s.id
     SET s.ft_status = F_ft_status(IFNULL(s.nyitoft, 0) + IFNULL(m.mozgas, 0));
  UPDATE recuperations SET behajtott_ft = behajtott_ft;
END$$

-- The name pieces of one subscriber (subs_name_grams) follow its name.
CREATE PROCEDURE P_subs_name_grams_set(IN p_sub_id INT, IN p_name VARCHAR(40))
  MODIFIES SQL DATA
BEGIN
  DECLARE i INT DEFAULT 1;
  DELETE FROM subs_name_grams WHERE sub_id = p_sub_id;
  WHILE i <= IFNULL(CHAR_LENGTH(p_name), 0) - 2 DO
    INSERT IGNORE INTO subs_name_grams (gram, name, sub_id)
      VALUES (SUBSTRING(p_name, i, 3), p_name, p_sub_id);
    SET i = i + 1;
  END WHILE;
END$$

-- Set-based rebuild of every subscriber's name pieces: after a bulk load that ran with
-- @ktv_bulk_load = 1.
CREATE PROCEDURE P_subs_name_grams_frissites()
  MODIFIES SQL DATA
BEGIN
  DELETE FROM subs_name_grams;
  INSERT IGNORE INTO subs_name_grams (gram, name, sub_id)
    SELECT SUBSTRING(s.name, n.i, 3), s.name, s.id
      FROM subs s
      JOIN (SELECT t.d * 10 + u.d + 1 AS i
              FROM (SELECT 0 AS d UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3
                    UNION ALL SELECT 4 UNION ALL SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7
                    UNION ALL SELECT 8 UNION ALL SELECT 9) u
              CROSS JOIN (SELECT 0 AS d UNION ALL SELECT 1 UNION ALL SELECT 2
                          UNION ALL SELECT 3) t) n
        ON n.i <= CHAR_LENGTH(s.name) - 2;
END$$

-- ---------------------------------------------------------------- triggers

-- db_time is the time the row was written, whatever the insert sends (the credit note copies
-- the credited row's columns, db_time included).
CREATE TRIGGER invoices_bi BEFORE INSERT ON invoices FOR EACH ROW
BEGIN
  SET NEW.db_time = NOW();
END$$

CREATE TRIGGER invoices_archive_bi BEFORE INSERT ON invoices_archive FOR EACH ROW
BEGIN
  IF NEW.db_time IS NULL THEN SET NEW.db_time = NOW(); END IF;
END$$

-- @ktv_bulk_load = 1 skips the per-row upkeep (bulk loaders call P_ft_status_frissites()).
CREATE TRIGGER invoices_ai AFTER INSERT ON invoices FOR EACH ROW
BEGIN
  IF IFNULL(@ktv_bulk_load, 0) = 0 THEN CALL P_ledger_changed(NEW.sub_id); END IF;
END$$

CREATE TRIGGER invoices_au AFTER UPDATE ON invoices FOR EACH ROW
BEGIN
  IF IFNULL(@ktv_bulk_load, 0) = 0 THEN
    CALL P_ledger_changed(NEW.sub_id);
    IF NOT (OLD.sub_id <=> NEW.sub_id) THEN CALL P_ledger_changed(OLD.sub_id); END IF;
  END IF;
END$$

CREATE TRIGGER invoices_ad AFTER DELETE ON invoices FOR EACH ROW
BEGIN
  IF IFNULL(@ktv_bulk_load, 0) = 0 THEN CALL P_ledger_changed(OLD.sub_id); END IF;
END$$

-- A new subscriber's state follows its opening amount (its ledger is still empty unless an
-- explicit id with existing rows is given).
CREATE TRIGGER subs_bi BEFORE INSERT ON subs FOR EACH ROW
BEGIN
  IF IFNULL(NEW.id, 0) > 0 AND IFNULL(@ktv_bulk_load, 0) = 0 THEN
    SET NEW.ft_status = F_ft_status(IFNULL(NEW.nyitoft, 0) + F_egyenleg_mozgas(NEW.id));
  ELSE
    SET NEW.ft_status = F_ft_status(NEW.nyitoft);
  END IF;
END$$

-- A changed opening amount (the year-end carry-over or the editor) moves the state too.
CREATE TRIGGER subs_bu BEFORE UPDATE ON subs FOR EACH ROW
BEGIN
  IF NOT (OLD.nyitoft <=> NEW.nyitoft) OR NOT (OLD.id <=> NEW.id) THEN
    SET NEW.ft_status = F_ft_status(IFNULL(NEW.nyitoft, 0) + F_egyenleg_mozgas(NEW.id));
  END IF;
END$$

-- Recovery amounts. The debt is the negated balance at opening (the balance is positive for
-- an overpayment), so:
--   toke         = akcios_kedvezmeny + eszkoz_ara - egyenleg          (principal)
--   behajtott_ft = live payments of the subscriber dated on or after the case's datum
--   behajtandoFT = toke + kezelesi_ktg + kamat - behajtott_ft          (still to recover)
CREATE TRIGGER recuperations_bi BEFORE INSERT ON recuperations FOR EACH ROW
BEGIN
  SET NEW.behajtott_ft = IFNULL((SELECT SUM(ft) FROM invoices
                                  WHERE sub_id = NEW.sub_id AND jel = 'B'
                                    AND IFNULL(storno, '') <> 'F' AND datum >= NEW.datum), 0);
  SET NEW.toke = IFNULL(NEW.akcios_kedvezmeny, 0) + IFNULL(NEW.eszkoz_ara, 0)
                 - IFNULL(NEW.egyenleg, 0);
  SET NEW.behajtandoFT = NEW.toke + IFNULL(NEW.kezelesi_ktg, 0) + IFNULL(NEW.kamat, 0)
                         - NEW.behajtott_ft;
END$$

CREATE TRIGGER recuperations_bu BEFORE UPDATE ON recuperations FOR EACH ROW
BEGIN
  SET NEW.behajtott_ft = IFNULL((SELECT SUM(ft) FROM invoices
                                  WHERE sub_id = NEW.sub_id AND jel = 'B'
                                    AND IFNULL(storno, '') <> 'F' AND datum >= NEW.datum), 0);
  SET NEW.toke = IFNULL(NEW.akcios_kedvezmeny, 0) + IFNULL(NEW.eszkoz_ara, 0)
                 - IFNULL(NEW.egyenleg, 0);
  SET NEW.behajtandoFT = NEW.toke + IFNULL(NEW.kezelesi_ktg, 0) + IFNULL(NEW.kamat, 0)
                         - NEW.behajtott_ft;
END$$

-- Locations whose subscriber row is missing (see provlocations.no_sub).
CREATE TRIGGER provlocations_bi BEFORE INSERT ON provlocations FOR EACH ROW
BEGIN
  SET NEW.no_sub = NOT EXISTS (SELECT 1 FROM subs WHERE subs.id = NEW.sub_id);
END$$

CREATE TRIGGER provlocations_bu BEFORE UPDATE ON provlocations FOR EACH ROW
BEGIN
  SET NEW.no_sub = NOT EXISTS (SELECT 1 FROM subs WHERE subs.id = NEW.sub_id);
END$$

CREATE TRIGGER subs_ai AFTER INSERT ON subs FOR EACH ROW
BEGIN
  UPDATE provlocations SET no_sub = 0 WHERE sub_id = NEW.id AND no_sub <> 0;
  IF IFNULL(@ktv_bulk_load, 0) = 0 THEN CALL P_subs_name_grams_set(NEW.id, NEW.name); END IF;
END$$

CREATE TRIGGER subs_au AFTER UPDATE ON subs FOR EACH ROW
BEGIN
  IF NOT (OLD.id <=> NEW.id) THEN
    UPDATE provlocations SET no_sub = 1 WHERE sub_id = OLD.id;
    UPDATE provlocations SET no_sub = 0 WHERE sub_id = NEW.id;
  END IF;
  -- Compared as bytes: a change of case or accent only is a change of the stored name too.
  IF (NOT (BINARY OLD.name <=> BINARY NEW.name) OR NOT (OLD.id <=> NEW.id))
     AND IFNULL(@ktv_bulk_load, 0) = 0 THEN
    DELETE FROM subs_name_grams WHERE sub_id = OLD.id;
    CALL P_subs_name_grams_set(NEW.id, NEW.name);
  END IF;
END$$

CREATE TRIGGER subs_ad AFTER DELETE ON subs FOR EACH ROW
BEGIN
  UPDATE provlocations SET no_sub = 1 WHERE sub_id = OLD.id;
  DELETE FROM subs_name_grams WHERE sub_id = OLD.id;
END$$

DELIMITER ;
