 DROP TRIGGER IF EXISTS lt_items_delete_log ON lt_items CASCADE; 
DROP FUNCTION IF EXISTS trigger_LOG_lt_items_delete() CASCADE; 
CREATE OR REPLACE FUNCTION trigger_LOG_lt_items_delete()   RETURNS trigger AS 
$BODY$ 
DECLARE log_ID integer; 
BEGIN 
 IF to_regclass('pg_temp.localinfo') IS NOT NULL THEN 
 INSERT INTO xp_log (operation,tablename,tablekey,who,"When",description,"MacAddress") 
 SELECT 'delete', 'lt_items', OLD.id, concat_ws(' @ ',u.UserLogin,u.HostIP) as who , NOW(), '',u.MacAddress 
FROM    LocalInfo u 
RETURNING idlog INTO log_ID; 
ELSE 
 INSERT INTO xp_log (operation,tablename,tablekey,who,"When",description,"MacAddress") 
 SELECT 'delete', 'lt_items', OLD.id, concat_ws(' @ ',u.UserLogin,u.HostIP) as who , NOW(), '', null as MacAddress 
FROM    (SELECT 'Web'::character varying as UserLogin, NULL::character varying as HostIP) u 
RETURNING idlog INTO log_ID; 
END IF; 
RETURN NEW; 
END; 
$BODY$   LANGUAGE plpgsql VOLATILE  COST 100;
 ALTER FUNCTION trigger_LOG_lt_items_delete()  OWNER TO postgres;
 CREATE TRIGGER lt_items_delete_log   AFTER DELETE  ON lt_items   FOR EACH ROW  EXECUTE PROCEDURE trigger_LOG_lt_items_delete(); 