DROP FUNCTION IF EXISTS "trigger_LOG_zz_log_rooms_delete"(); CREATE OR REPLACE FUNCTION "trigger_LOG_zz_log_rooms_delete"()   RETURNS trigger AS $BODY$ 
DECLARE log_ID integer; 
BEGIN 
 IF to_regclass('pg_temp.localinfo') IS NOT NULL THEN 
 INSERT INTO xp_log (operation,tablename,tablekey,who,"When",description,"MacAddress") 
 SELECT 'delete', 'zz_log_rooms', OLD.id, concat_ws(' @ ',u.UserLogin,u.HostIP) as who , NOW(), '',u.MacAddress 
FROM    LocalInfo u 
RETURNING idlog INTO log_ID; 
ELSE 
 INSERT INTO xp_log (operation,tablename,tablekey,who,"When",description,"MacAddress") 
 SELECT 'delete', 'zz_log_rooms', OLD.id, concat_ws(' @ ',u.UserLogin,u.HostIP) as who , NOW(), '', null as MacAddress 
FROM    (SELECT 'Web'::character varying as UserLogin, NULL::character varying as HostIP) u 
RETURNING idlog INTO log_ID; 
END IF; 
RETURN NEW; 
END; 
$BODY$   LANGUAGE plpgsql VOLATILE  COST 100; ALTER FUNCTION "trigger_LOG_zz_log_rooms_delete"()  OWNER TO postgres; DROP TRIGGER IF EXISTS "zz_log_rooms_delete_log" ON "zz_log_rooms"; CREATE TRIGGER "zz_log_rooms_delete_log"   AFTER DELETE  ON "zz_log_rooms"   FOR EACH ROW  EXECUTE PROCEDURE "trigger_LOG_zz_log_rooms_delete"(); 