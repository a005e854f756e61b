-- A keyed coin grant on the client's own account: the guarded update and its request key's
-- record in one statement, as the backend batches them. Every run's key is new.
WITH upd AS (UPDATE currency SET balance = balance + 10
  WHERE player_id = 'pgbench-' || :client_id AND code = 'CN'
  AND balance + 10 >= 0 AND balance + 10 <= 1000000000 RETURNING balance)
INSERT INTO currency_requests (player_id, request_key, balance, applied, created_at)
  SELECT 'pgbench-' || :client_id, 'pgb-' || clock_timestamp()::text, balance, 10, 1 FROM upd
  RETURNING balance;
