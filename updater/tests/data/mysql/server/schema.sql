-- A small schema of a MySQL-era installation: the updater's MySQL export reads it.
CREATE TABLE clients (
  id int NOT NULL AUTO_INCREMENT,
  name varchar(60) NOT NULL DEFAULT '',
  city varchar(40) DEFAULT NULL,
  PRIMARY KEY (id),
  KEY clients_name (name)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE kinds (
  code int NOT NULL,
  title varchar(40) NOT NULL,
  PRIMARY KEY (code)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE orders (
  id int NOT NULL AUTO_INCREMENT,
  client int DEFAULT NULL,
  kind int DEFAULT NULL,
  changed timestamp NOT NULL DEFAULT current_timestamp() ON UPDATE current_timestamp(),
  PRIMARY KEY (id),
  CONSTRAINT orders_client_fk FOREIGN KEY (client) REFERENCES clients (id) ON DELETE CASCADE ON UPDATE SET NULL,
  CONSTRAINT orders_kind_fk FOREIGN KEY (kind) REFERENCES kinds (code)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE archive_orders (
  id int NOT NULL,
  client int DEFAULT NULL,
  PRIMARY KEY (id),
  KEY archive_client (client)
) ENGINE=MyISAM DEFAULT CHARSET=latin1 COLLATE=latin1_swedish_ci;

CREATE TABLE session_cache (
  id int NOT NULL,
  PRIMARY KEY (id)
) ENGINE=MEMORY;

CREATE VIEW client_orders AS SELECT c.name AS name, count(o.id) AS orders FROM clients c LEFT JOIN orders o ON o.client = c.id GROUP BY c.name;

DELIMITER //
CREATE PROCEDURE close_orders(IN upto int, OUT closed int)
BEGIN
  SELECT count(*) INTO closed FROM orders WHERE id <= upto;
END//
CREATE FUNCTION order_count(who int) RETURNS int
  READS SQL DATA
BEGIN
  RETURN (SELECT count(*) FROM orders WHERE client = who);
END//
CREATE TRIGGER orders_bi BEFORE INSERT ON orders FOR EACH ROW
BEGIN
  SET NEW.kind = coalesce(NEW.kind, 1);
  SET @last_order = 'новый заказ';
END//
DELIMITER ;
