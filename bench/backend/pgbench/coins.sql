-- A coin grant on the client's own account: the guarded update the backend runs.
UPDATE currency SET balance = balance + 10
  WHERE player_id = 'pgbench-' || :client_id AND code = 'CN'
  AND balance + 10 >= 0 AND balance + 10 <= 1000000000 RETURNING balance;
